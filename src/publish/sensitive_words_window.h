#pragma once

#include "sensitive_words.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QTableWidget;
class QTextDocument;
class QTimer;

namespace yz {
class Launcher;
class Prompter;
} // namespace yz
namespace yz::editor {
class DocumentEditor;
}

namespace yz::publish {

class SensitiveMarks;

// "敏感词检查": the words of the author's list found in the current sheet,
// with their counts, marked in the page while the window is open. The list
// follows the text as it is edited; a click on a word selects its next place.
class SensitiveWordsWindow : public QWidget {
    Q_OBJECT
public:
    SensitiveWordsWindow(editor::DocumentEditor* editor, QString listPath, Launcher* launcher,
                         Prompter* prompter, QWidget* parent = nullptr);
    ~SensitiveWordsWindow() override;

    // Reads the list again and checks the current sheet.
    void check();
    QTableWidget* table() const { return m_table; }
    QLabel* status() const { return m_status; }
    SensitiveMarks* marks() const;
    const QList<SensitiveWords::Match>& matches() const { return m_matches; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void recheck();
    void selectNext(const QString& word);

    QPointer<editor::DocumentEditor> m_editor;
    QString m_listPath;
    Launcher* m_launcher;
    Prompter* m_prompter;
    QStringList m_words;
    QList<SensitiveWords::Match> m_matches;
    QLabel* m_status;
    QTableWidget* m_table;
    QPointer<SensitiveMarks> m_marks;
    QTimer* m_again;
    QPointer<QTextDocument> m_watched;
    bool m_closed = false;
};

} // namespace yz::publish
