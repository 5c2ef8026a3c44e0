#pragma once

#include <QString>

namespace yz {

// Whether the machine is online. The real check answers within its time
// limit (2 s by default) even where there is no network at all.
class Connectivity {
public:
    virtual ~Connectivity() = default;
    virtual bool isOnline() = 0;
};

// True when a non-loopback interface is up and a request to `probeUrl`
// answers within the limit.
class NetworkConnectivity : public Connectivity {
public:
    explicit NetworkConnectivity(QString probeUrl, int timeoutMs = 2000);
    bool isOnline() override;

private:
    QString m_probeUrl;
    int m_timeoutMs;
};

class FixedConnectivity : public Connectivity {
public:
    explicit FixedConnectivity(bool online) : m_online(online) {}
    bool isOnline() override { return m_online; }

private:
    bool m_online;
};

} // namespace yz
