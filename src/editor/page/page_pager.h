#pragma once

#include <QtGlobal>
#include <cmath>

namespace yz::editor {

// The pages a flow of text is cut into: each page is `height` high, and
// text on it keeps `top` clear above and `bottom` clear below. A height of
// zero or less means one endless page.
struct PagePager {
    qreal height = 0;
    qreal top = 0;
    qreal bottom = 0;

    bool paged() const { return height > 0; }
    int pageOf(qreal y) const { return paged() ? int(std::floor(y / height)) : 0; }
    // Where text on the page that holds y must end.
    qreal pageBottom(qreal y) const { return paged() ? (pageOf(y) + 1) * height - bottom : 1e300; }
    // Where text on the page after the one that holds y begins.
    qreal nextPageTop(qreal y) const { return paged() ? std::max(y, (pageOf(y) + 1) * height + top) : y; }
    qreal textHeight() const { return height - top - bottom; }
};

} // namespace yz::editor
