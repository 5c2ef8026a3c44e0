#pragma once

#include <QLatin1StringView>

namespace yz::editor {

// Names inside a .ewd container, shared by its encoder and decoder.
struct EwdFormat {
    static constexpr QLatin1StringView name{"yanzhou-ewd"};
    // 2: a sheet may be "structured". A file is marked 2 only when one is, so
    // every other file still opens in a program that knows only 1.
    static constexpr int version = 2;
    static constexpr int versionWithoutStructure = 1;
    static constexpr QLatin1StringView manifestEntry{"manifest.json"};
    static constexpr QLatin1StringView objectsEntry{"objects.json"};
    static constexpr QLatin1StringView revisionsEntry{"revisions.json"};
    static constexpr QLatin1StringView sheetFolder{"sheets/"};
    static constexpr QLatin1StringView mediaFolder{"media/"};
};

} // namespace yz::editor
