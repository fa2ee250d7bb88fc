#include "platform/qt/HeardWarnings.h"

#include <QLoggingCategory>

#include <atomic>
#include <cstring>

namespace quorix::qt {

namespace {

// The category of qWarning() and the others without one.
bool Uncategorised(const char* name) { return name && std::strcmp(name, "default") == 0; }

// The filter before ours, which applies the rules.
std::atomic<QLoggingCategory::CategoryFilter> s_rules{nullptr};
// Messages come from every thread; the filter runs under Qt's own lock.
std::atomic<bool> s_shownByRules{true};

// Qt calls it for every category as it is made and whenever the rules
// change. The first calls come while it is installed, before the previous
// filter is known: each category then holds what the rules gave it already.
void KeepUncategorisedWarnings(QLoggingCategory* category)
{
    if (const QLoggingCategory::CategoryFilter rules = s_rules)
        rules(category);
    if (!Uncategorised(category->categoryName()))
        return;
    s_shownByRules = category->isWarningEnabled();
    category->setEnabled(QtWarningMsg, true);
}

}  // namespace

void HearUncategorisedWarnings()
{
    static const bool installed = [] {
        s_rules = QLoggingCategory::installFilter(KeepUncategorisedWarnings);
        return true;
    }();
    (void)installed;
}

bool ShownByRules(QtMsgType type, const QMessageLogContext& context)
{
    return type != QtWarningMsg || !Uncategorised(context.category) || s_shownByRules;
}

}  // namespace quorix::qt
