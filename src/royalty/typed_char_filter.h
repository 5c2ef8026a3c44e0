#pragma once

#include <QObject>
#include <QString>

namespace yz::royalty {

// Lets only the given characters be typed into a line edit. Control keys
// (Backspace, arrows, Ctrl+V) pass, and pasted text is not filtered: the box
// only refuses keystrokes, as the ledger's number boxes always have.
class TypedCharFilter : public QObject {
    Q_OBJECT
public:
    TypedCharFilter(const QString& allowed, QObject* parent);

    bool accepts(const QString& typed) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_allowed;
};

} // namespace yz::royalty
