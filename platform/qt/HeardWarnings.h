#pragma once
// Qt's logging rules (QT_LOGGING_RULES, qtlogging.ini, the program's own)
// decide which of its messages reach the message handler at all. Qt says
// that the display went away only in a warning of no category of its own,
// just before it ends the process: a category filter chained after the
// rules' own keeps those warnings reaching the handler whatever the rules
// say, for categories made later and after the rules change too, and tells
// the handler which of them the rules silenced, to stay silent about.

#include <QtGlobal>

namespace quorix::qt {

// From here on the warnings without a category reach the message handler.
void HearUncategorisedWarnings();

// Whether the rules let the message through: false only for a warning
// without a category that the rules silenced.
bool ShownByRules(QtMsgType type, const QMessageLogContext& context);

}  // namespace quorix::qt
