// Fuzz target for what the server makes of one command line: the parser, and
// for a parsed argument the path resolution and the PORT/EPRT readers. Built
// with libFuzzer where the compiler has it; otherwise YZ_FUZZ_STANDALONE gives
// it a main() that runs the target over seeds and deterministic mutations.

#include "data_address.h"
#include "ftp_command.h"
#include "virtual_path.h"

#include "../fuzz_support/standalone_fuzz.h"

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Any broken rule prints its name to standard error and aborts, so the fuzzer records the input
// that caused it as a crash.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "command parser invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

// Returns 0 for every input. Lines the parser refuses end the run at once; everything after the
// parse check holds only for accepted commands.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace yz::ftpd;
    // The length is given explicitly, so NUL bytes and anything after them stay in the line the
    // parser sees.
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    const FtpCommand command = FtpCommand::parse(line);
    if (!command.ok())
        return 0;
    check(command.verb.size() >= 3 && command.verb.size() <= 4, "verb of 3 or 4 letters");
    check(command.verb == command.verb.toUpper(), "verb in upper case");
    check(!command.argument.contains(QChar(0)), "no NUL in an argument");

    // Resolving against both the root and a folder two levels deep lets ".." arguments hit the
    // above-root refusal and also a successful climb.
    for (const QString& cwd : {QStringLiteral("/"), QStringLiteral("/a/b")}) {
        const VirtualPath::Result result = VirtualPath::resolve(cwd, command.argument);
        if (!result.ok())
            continue;
        check(result.path.startsWith(u'/'), "resolved paths are absolute");
        check(result.path == u"/" || !result.path.endsWith(u'/'), "no trailing separator");
        check(!result.path.contains(u'\\'), "no backslash survives");
        // Empty names vanish from this split, which is why the "//" check below is needed on top
        // of it.
        const QStringList names = result.path.split(u'/', Qt::SkipEmptyParts);
        for (const QString& name : names)
            check(name != u".." && name != u"." && !name.contains(u'\n'), "no dot names or line ends");
        check(!result.path.contains(QStringLiteral("//")), "no empty names");
    }
    const QHostAddress peer(QStringLiteral("127.0.0.1"));
    for (const auto& address :
         {DataAddress::parsePort(command.argument), DataAddress::parseEprt(command.argument)})
        if (address && address->allowedFor(peer))
            check(address->port >= 1024 && DataAddress::sameHost(address->host, peer),
                  "only back to the client");
    return 0;
}

#ifdef YZ_FUZZ_STANDALONE

int main() {
    yz::fuzz::StandaloneRun run{
        "command parser", {}, QByteArray("\0\r\n./\\:|, \xFF\xC3\x80", 13), "/..", 20261213u, 3000, 40, 0};
    // Seeds cover dot climbs, backslash and drive-letter paths, telnet bytes before ABOR, invalid
    // UTF-8, Chinese names and both data-address forms.
    for (const char* seed :
         {"RETR ../x\r", "STOR ..\\..\\x", "CWD /a/./b/../../..", "MKD 书籍/卷一", "PORT 127,0,0,1,4,1",
          "EPRT |1|127.0.0.1|5000|", "EPRT |2|::ffff:127.0.0.1|1024|",
          "\xFF\xF4\xFF\xF2"
          "ABOR",
          "DELE C:\\x", "RNFR ...", "USER \xC3\x28"})
        run.seeds.emplace_back(seed);
    return yz::fuzz::runStandalone(run, LLVMFuzzerTestOneInput);
}

#endif
