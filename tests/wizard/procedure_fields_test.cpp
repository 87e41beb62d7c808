// Tests of the field table against the tables that name its fields: the binding, the design
// of the pages, and the help topics' steps.
#include "wizard/procedure_fields.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "wizard/wizard_binding.h"
#include "wizard/wizard_form.h"

namespace stubsmith {
namespace {

// Whether `control` stands on `page`, directly or inside a frame of the page.
bool OnPage(const WizardControls& c, const Control& control, int page) {
    for (const Control* container = control.Container(); container != nullptr;
         container = container->Container()) {
        if (container == &c.Page(page)) return true;
    }
    return false;
}

TEST(ProcedureFieldsTest, EveryKeyIsOneFieldsAndPagesAreWizardPages) {
    std::set<std::string_view> keys;
    for (const FieldRow& row : kFieldRows) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(keys.insert(row.key).second) << "a key of two fields";
        EXPECT_GE(row.page, kPageName);
        EXPECT_LE(row.page, kLastPage);
        // A field checked because of another is on the same page, or comes after it.
        if (row.cause) {
            EXPECT_LE(RowOf(*row.cause).page, row.page);
        }
        // A page fills in only names that it checks.
        if (!row.templateOption.empty()) {
            EXPECT_TRUE(row.cause);
            EXPECT_NE(row.text, nullptr);
        }
    }
}

TEST(ProcedureFieldsTest, EveryRowsPageShowsItsControl) {
    const WizardControls c;
    for (const FieldRow& row : kFieldRows) {
        SCOPED_TRACE(std::string(row.key));
        for (int category = 0; category < 4; ++category) {
            const std::string_view name = ControlOf(row.field, static_cast<ReturnType>(category));
            if (name.empty()) continue;
            // A single control, or the first button of an option array.
            const Control* control = c.form.Find(name);
            if (control == nullptr) control = c.form.Find(name, 0);
            ASSERT_NE(control, nullptr) << name << " is not in the design";
            EXPECT_TRUE(OnPage(c, *control, row.page)) << name;
        }
        // A warning list's field takes the focus: it has one control of its own.
        if (!row.label.empty()) {
            EXPECT_NE(c.form.Find(ControlOf(row.field, ReturnType::kBasic)), nullptr);
        }
    }
}

TEST(ProcedureFieldsTest, EveryFieldHasItsBindingsAndEveryBindingItsRow) {
    std::map<Field, int> bound;
    const WizardControls c;
    for (const ControlBinding& binding : WizardBindings()) {
        SCOPED_TRACE(std::string(binding.name));
        const Control* control = c.form.Find(binding.name, binding.count > 1 ? 0 : -1);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(OnPage(c, *control, binding.page));
        if (!binding.field) continue;
        ++bound[*binding.field];
        const FieldRow& row = RowOf(*binding.field);
        EXPECT_EQ(binding.page, row.page);
        if (!row.control.empty()) {
            EXPECT_EQ(binding.name, row.control);
        }
    }
    for (const FieldRow& row : kFieldRows) {
        SCOPED_TRACE(std::string(row.key));
        if (row.field == Field::kIsPublic || row.field == Field::kIsFriend) {
            // The scope's option array holds both.
            EXPECT_EQ(bound.count(row.field), 0u);
        } else if (row.field == Field::kReturnTypeName) {
            EXPECT_EQ(bound[row.field], 4) << "one input for each category";
        } else {
            EXPECT_EQ(bound[row.field], 1);
        }
    }
}

// The help context of a page's topic, as the form gives it, and of the wizard's own.
constexpr int kWizardTopic = 8;
constexpr int TopicOf(int page) { return kWizardTopic + page; }

// The file of a help topic: "09.html".
std::string TopicFile(int context) {
    return (context < 10 ? "0" : "") + std::to_string(context) + ".html";
}

std::string Topic(int context) {
    std::ifstream file(std::string(STUBSMITH_SOURCE_DIR) + "/resources/help/" + TopicFile(context));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ProcedureFieldsTest, TheHelpTopicsCountTheWizardsPages) {
    const std::string last = std::to_string(kLastPage);
    EXPECT_NE(Topic(kWizardTopic)
                  .find("<a href=\"" + TopicFile(TopicOf(kPageName)) + "\">Step 1 &gt;</a>"),
              std::string::npos);
    for (int page = kPageName; page <= kLastPage; ++page) {
        SCOPED_TRACE(page);
        const std::string topic = Topic(TopicOf(page));
        const std::string n = std::to_string(page);
        EXPECT_NE(topic.find("Step " + n + " of " + last), std::string::npos);
        if (page > kPageName) {
            EXPECT_NE(topic.find("<a href=\"" + TopicFile(TopicOf(page - 1)) + "\">&lt; Step " +
                                 std::to_string(page - 1) + "</a>"),
                      std::string::npos);
        }
        if (page < kLastPage) {
            EXPECT_NE(topic.find("<a href=\"" + TopicFile(TopicOf(page + 1)) + "\">Step " +
                                 std::to_string(page + 1) + " &gt;</a>"),
                      std::string::npos);
        }
    }
    // Wherever a topic counts the steps, it counts them all.
    const std::regex count(R"(Step (?:<i>)?\w+(?:</i>)? of (\d+))");
    for (int context = kWizardTopic; context <= TopicOf(kLastPage); ++context) {
        const std::string topic = Topic(context);
        for (auto it = std::sregex_iterator(topic.begin(), topic.end(), count);
             it != std::sregex_iterator(); ++it) {
            EXPECT_EQ((*it)[1].str(), last) << context << ": " << (*it)[0].str();
        }
    }
    EXPECT_EQ(Topic(TopicOf(kLastPage) + 1), "") << "a topic for a page that is not there";
}

}  // namespace
}  // namespace stubsmith
