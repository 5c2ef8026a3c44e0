#include "names_commands.h"

#include "name_generator.h"
#include "random_name_window.h"

#include <QLoggingCategory>

namespace yz::notes {

namespace {
Q_LOGGING_CATEGORY(lcNames, "yz.names")
}

NamesCommands::NamesCommands(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {}

NamesCommands::~NamesCommands() {
    delete m_names; // before the generator it uses
}

RandomNameWindow* NamesCommands::randomNameWindow() const {
    return m_names;
}

void NamesCommands::showRandomNames() {
    if (!m_generator) {
        NameLists lists = NameLists::load();
        // A bad line in the shipped lists is our fault, not the author's: it
        // goes to the log, and the names come from the lines that are good.
        for (const QString& problem : lists.problems())
            qCWarning(lcNames).noquote() << problem;
        m_generator = std::make_unique<NameGenerator>(std::move(lists));
    }
    if (!m_names) {
        m_names = new RandomNameWindow(m_generator.get(), m_window);
        connect(m_names, &RandomNameWindow::cardRequested, this, &NamesCommands::cardRequested);
    }
    m_names->show();
    m_names->raise();
    m_names->activateWindow();
}

} // namespace yz::notes
