#include "typed_char_filter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace yz::royalty {

TypedCharFilter::TypedCharFilter(const QString& allowed, QObject* parent)
    : QObject(parent), m_allowed(allowed) {}

bool TypedCharFilter::accepts(const QString& typed) const {
    for (QChar c : typed) {
        if (c.category() == QChar::Other_Control)
            continue;
        if (!m_allowed.contains(c))
            return false;
    }
    return true;
}

bool TypedCharFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts such as Ctrl+V carry a control character or none at all.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!shortcut && !key->text().isEmpty() && !accepts(key->text()))
            return true;
    } else if (event->type() == QEvent::InputMethod) {
        // Characters committed by an input method are typed characters too.
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (!accepts(input->commitString()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace yz::royalty
