#pragma once

#include "copy_restore.h"
#include "retention.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTextBrowser;

namespace yz {
class Prompter;
}

namespace yz::recovery {

class BackupListModel;

// "备份浏览": the backup copies of the working chapter (or of every chapter),
// a read-only preview of the chosen one, a compare view against the document
// as it is now, and the ways to take text back from it.
class BackupBrowser : public QWidget {
    Q_OBJECT
public:
    BackupBrowser(const DataDir& dir, const Clock* clock, Prompter* prompter, RestoreHost host,
                  QWidget* parent = nullptr);
    ~BackupBrowser() override;

    // Lists the folder anew (the working chapter may have changed).
    void reload();
    void selectRow(int row);

    BackupListModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QPlainTextEdit* preview() const { return m_preview; }
    QTextBrowser* compareView() const { return m_compare; }
    QLabel* summary() const { return m_summary; }
    QCheckBox* allChapters() const { return m_allChapters; }
    QSpinBox* keepBox() const { return m_keep; }
    CopyRestore& restorer() { return m_restore; }

public Q_SLOTS:
    void restoreSelected(); // "恢复到当前章节"
    void takeBack();        // "撤销恢复"
    void saveSelectedAs();  // "另存为…"

Q_SIGNALS:
    // "回收站…": deleted chapters, volumes and books are got back there.
    void recycleBinRequested();

private:
    const BackupCopy* selected() const;
    void showSelected();
    void updateButtons();
    void keepChanged(int keep);

    DataDir m_dir;
    Prompter* m_prompter;
    CopyRestore m_restore;
    Retention m_retention;
    BackupListModel* m_model;
    QLabel* m_chapterLabel;
    QLabel* m_summary;
    QCheckBox* m_allChapters;
    QTableView* m_table;
    QTabWidget* m_tabs;
    QPlainTextEdit* m_preview;
    QTextBrowser* m_compare;
    QLabel* m_compareSummary;
    QSpinBox* m_keep;
    QPushButton* m_restoreButton;
    QPushButton* m_takeBackButton;
    QPushButton* m_saveAsButton;
};

} // namespace yz::recovery
