#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace yz::app {

// "功能说明帮助": the help file shown in a window of the program's own. The
// file is GBK; a text editor of the system would show it garbled.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

private:
    QPlainTextEdit* m_text;
};

} // namespace yz::app
