#pragma once

namespace yz::catalog {

// The numbers behind 默认小说N, 默认卷N and 第N章: one counter per kind for
// the whole run, shared by all books and volumes, kept while the catalog
// window is closed and reopened.
struct CatalogCounters {
    int book = 0;
    int volume = 0;
    int chapter = 0;
};

} // namespace yz::catalog
