#pragma once

#include "notes/outline/outline_draft.h"

#include <QDockWidget>
#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTimer;

namespace yz::notes {

// The dock `大纲面板` beside the page: the outline of the chapter the editor
// holds, and (on their own tabs) its volume's and its book's. What is typed
// is saved a moment after typing stops, and at once when the chapter changes
// or the program closes; a save that fails keeps the text here and says why.
class OutlinePanel : public QDockWidget {
    Q_OBJECT
public:
    // Delay after the last key before the outline is written.
    static constexpr int kSaveDelayMs = 800;

    OutlinePanel(const QString& booksFolder, QWidget* parent = nullptr);

    // The editor now holds this chapter file (empty or no chapter: nothing
    // to show). What was pending for the chapter before is written first.
    void setChapter(const QString& chapterPath);
    // The catalog renamed or moved an entry: the chapter held inside it
    // follows, with what is pending.
    void follow(const QString& oldPath, const QString& newPath);
    // The entry at `path` was deleted: what was typed for a chapter inside it
    // is written while its folder is still there, and the panel lets it go.
    void entryRemoved(const QString& path);
    // Writes what is pending now. False when something could not be written;
    // the reason is shown and returned.
    bool flush(QString* error = nullptr);

    const OutlineDraft& draft() const { return m_draft; }
    QPlainTextEdit* editor(OutlineDraft::Part part) const { return m_editors[part]; }
    QComboBox* statusBox() const { return m_status; }

Q_SIGNALS:
    // Something was written into an outline file.
    void saved();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showDraft();
    void edited(OutlineDraft::Part part);

    OutlineDraft m_draft;
    QLabel* m_place;
    QLabel* m_problem;
    QTabWidget* m_tabs;
    std::array<QPlainTextEdit*, OutlineDraft::PartCount> m_editors{};
    QComboBox* m_status;
    QTimer* m_saveTimer;
    bool m_showing = false;
};

} // namespace yz::notes
