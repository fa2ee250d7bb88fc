#include "platform/qt/HeardWarnings.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Message {
    std::string text;
    bool shown;
};

std::vector<Message>& Heard()
{
    static std::vector<Message> heard;
    return heard;
}

void Record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Heard().push_back({text.toStdString(), quorix::qt::ShownByRules(type, context)});
}

const Message* Find(const std::string& text)
{
    for (const Message& message : Heard())
        if (message.text == text)
            return &message;
    return nullptr;
}

// The rules as a user sets them, and what reaches the handler under them.
struct RulesCase {
    const char* rules;
    bool uncategorisedShown;
    bool categorisedHeard;
    bool debugHeard;
};

const RulesCase kRules[] = {
    {"", true, true, true},
    {"*.warning=false", false, false, true},
    {"default.warning=false", false, true, true},
    {"*.warning=false\ndefault.warning=true", true, false, true},
    {"*=false", false, false, false},
    {"*.debug=false", true, true, false},
};

// Qt's word of the display's loss is a warning without a category: it reaches
// the handler under every rule, marked silenced where the rules say so,
// while every other message follows the rules, in categories made before the
// filter and after the rules changed alike.
TEST(HeardWarnings, WarningsWithoutACategoryReachTheHandlerWhateverTheRulesAndTheRestFollowThem)
{
    static const QLoggingCategory before("quorix.test.before");
    quorix::qt::HearUncategorisedWarnings();
    const QtMessageHandler previous = qInstallMessageHandler(Record);
    for (const RulesCase& rules : kRules) {
        SCOPED_TRACE(rules.rules);
        QLoggingCategory::setFilterRules(rules.rules);
        const QLoggingCategory after("quorix.test.after");
        Heard().clear();
        qWarning("uncategorised warning");
        qDebug("uncategorised debug");
        qCWarning(before, "warning made before");
        qCWarning(after, "warning made after");

        const Message* warning = Find("uncategorised warning");
        ASSERT_NE(warning, nullptr) << "the warning did not reach the handler";
        EXPECT_EQ(warning->shown, rules.uncategorisedShown);
        EXPECT_EQ(Find("uncategorised debug") != nullptr, rules.debugHeard);
        EXPECT_EQ(Find("warning made before") != nullptr, rules.categorisedHeard);
        EXPECT_EQ(Find("warning made after") != nullptr, rules.categorisedHeard);
        for (const char* text : {"uncategorised debug", "warning made before", "warning made after"})
            if (const Message* other = Find(text)) {
                EXPECT_TRUE(other->shown) << text;
            }
    }
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
}

}  // namespace
