/*
 * Defines four logging categories whose messages below info level are off by default.
 */
#include "log_categories.h"

Q_LOGGING_CATEGORY(lcSave, "yz.save", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCatalog, "yz.catalog", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTransfer, "yz.transfer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStart, "yz.start", QtInfoMsg)
