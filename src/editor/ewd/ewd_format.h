#pragma once

#include <QLatin1StringView>

namespace yz::editor {

// Names inside a .ewd container, shared by its encoder and decoder.
struct EwdFormat {
    static constexpr QLatin1StringView name{"yanzhou-ewd"};
    static constexpr int version = 1;
    static constexpr QLatin1StringView manifestEntry{"manifest.json"};
    static constexpr QLatin1StringView objectsEntry{"objects.json"};
    static constexpr QLatin1StringView revisionsEntry{"revisions.json"};
    static constexpr QLatin1StringView sheetFolder{"sheets/"};
    static constexpr QLatin1StringView mediaFolder{"media/"};
};

} // namespace yz::editor
