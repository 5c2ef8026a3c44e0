#pragma once

#include <QLoggingCategory>

// What the program records in its log (砚舟/日志/运行日志.txt): saves,
// failures, transfers. Never the author's text.
Q_DECLARE_LOGGING_CATEGORY(lcSave)
Q_DECLARE_LOGGING_CATEGORY(lcCatalog)
Q_DECLARE_LOGGING_CATEGORY(lcTransfer)
Q_DECLARE_LOGGING_CATEGORY(lcStart)
