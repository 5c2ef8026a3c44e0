#pragma once

class QHeaderView;

namespace yz {

// Column widths that follow the font. A width chosen for the usual 9-point
// text grows with a larger system font, and a column is never narrower than
// its title needs, so no title is cut off.
class HeaderWidths {
public:
    // Sets `section` to `usualWidth` pixels, grown in proportion to the
    // header's font where it is larger than the usual one, and at least as
    // wide as the section's title needs.
    static void set(QHeaderView* header, int section, int usualWidth);
    // How much wider than the usual text the header's text is (1 at most
    // sizes people keep).
    static double scaleOf(const QHeaderView* header);
};

} // namespace yz
