#pragma once

#include <QDialog>

class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace yz::app {

// "功能说明帮助": the manual in a window of the program's own, its headings
// listed beside it so the author jumps to a menu's section in one click.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void setMarkdown(const QString& markdown);
    QString text() const;
    // The headings in the contents list, in order ("文件菜单", ...); a
    // sub-heading follows its heading.
    QStringList contents() const;
    // Scrolls the text to the heading of that name; false when there is none.
    bool showSection(const QString& heading);

private:
    void buildContents();
    void scrollToBlock(int blockNumber);

    QTreeWidget* m_contents;
    QTextBrowser* m_text;
};

} // namespace yz::app
