#pragma once

#include <QDialog>

class QListWidget;

namespace yz::editor {

// "插入特殊符号": a grid of symbols; OK inserts the chosen one.
class SymbolDialog : public QDialog {
    Q_OBJECT
public:
    explicit SymbolDialog(QWidget* parent = nullptr);

    static QStringList symbols();
    QListWidget* list() const { return m_list; }
    // Empty when nothing is chosen.
    QString symbol() const;

private:
    QListWidget* m_list;
};

} // namespace yz::editor
