#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <random>

namespace yz::editor::fuzz {

// Mutates a .ewd container one level down: it unpacks the entries, changes
// the JSON of one of them as a tree (a value of another type, a removed
// key, a name pointing elsewhere) and packs them again. Byte flips alone
// never get past the ZIP's CRCs to the decoder behind them.
class EntryMutator {
public:
    using Entries = QList<QPair<QString, QByteArray>>;

    explicit EntryMutator(quint32 seed) : m_rng(seed) {}
    // The entries of a plain container; empty when it is not one.
    static Entries unpack(const QByteArray& container);
    QByteArray mutate(Entries entries);

private:
    int below(int n) { return n <= 0 ? 0 : int(m_rng() % quint32(n)); }
    QJsonValue mutateValue(const QJsonValue& value, int depth);
    QJsonValue replacement();

    std::mt19937 m_rng;
};

} // namespace yz::editor::fuzz
