/*
 * Decides whether the machine is online in two stages: a cheap local look at the network
 * interfaces, then a libcurl request to the probe URL limited by the timeout. The machine counts
 * as online only when both stages pass.
 */
#include "connectivity.h"

#include <QNetworkInterface>
#include <curl/curl.h>

namespace yz {

NetworkConnectivity::NetworkConnectivity(QString probeUrl, int timeoutMs)
    : m_probeUrl(std::move(probeUrl)), m_timeoutMs(timeoutMs) {}

// Needs an up, running, non-loopback interface with an address that is neither loopback nor
// link-local; a machine with only a link-local address counts as offline.
static bool hasRoutableInterface() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nif : interfaces) {
        const auto flags = nif.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nif.addressEntries())
            if (!entry.ip().isLoopback() && !entry.ip().isLinkLocal())
                return true;
    }
    return false;
}

bool NetworkConnectivity::isOnline() {
    if (!hasRoutableInterface())
        return false;
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    const QByteArray url = m_probeUrl.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // NOBODY asks for the headers only; NOSIGNAL keeps libcurl from using signals for its
    // timeouts.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_timeoutMs));
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Any HTTP status below 500 counts as online, so a redirect or a 404 still proves the server
    // was reached; a status of 0 means no response arrived.
    return rc == CURLE_OK && status > 0 && status < 500;
}

} // namespace yz
