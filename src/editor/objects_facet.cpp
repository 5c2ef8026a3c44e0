#include "objects_facet.h"

#include "document_editor.h"
#include "editor_document.h"

namespace yz::editor {

// Floating objects are not drawn yet: these commands do nothing and report
// no objects, rather than pretend to have placed one.

void ObjectsFacet::insertObject(int kind) {
    Q_UNUSED(kind)
}

void ObjectsFacet::drawArc(int centreX, int centreY, int radius, int startAngle, int endAngle, int type) {
    Q_UNUSED(centreX)
    Q_UNUSED(centreY)
    Q_UNUSED(radius)
    Q_UNUSED(startAngle)
    Q_UNUSED(endAngle)
    Q_UNUSED(type)
}

void ObjectsFacet::alignBottom() {}
void ObjectsFacet::sameWidth() {}
void ObjectsFacet::equalHorizontalSpacing() {}
void ObjectsFacet::bringForward() {}
void ObjectsFacet::sendBackward() {}

bool ObjectsFacet::canGroup() const {
    return selectedCount() > 1;
}

void ObjectsFacet::group() {}

int ObjectsFacet::objectCount() const {
    return int(m_editor->document().objects().size());
}

int ObjectsFacet::selectedCount() const {
    return 0;
}

} // namespace yz::editor
