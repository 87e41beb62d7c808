// The table of names found without regard to case.
#include "core/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stubsmith {
namespace {

TEST(NameTableTest, FindsEveryNameInAnyCaseAndKeepsTheFirstNumberOfEach) {
    // Enough names for the table to grow many times over.
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("Module" + std::to_string(i));
    names.push_back("\xC9t\xE9");  // Windows-1252 letters fold as well
    NameTable table;
    EXPECT_FALSE(table.Find("Module0").has_value()) << "an empty table holds nothing";
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_FALSE(table.Insert(names[i], static_cast<std::uint32_t>(i)).has_value()) << names[i];
    }
    EXPECT_EQ(table.Size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string other = names[i];
        for (char& c : other) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        EXPECT_EQ(table.Find(other), static_cast<std::uint32_t>(i)) << other;
    }
    EXPECT_EQ(table.Find("\xE9T\xC9"), names.size() - 1);

    // A name given again answers with its first number and changes nothing.
    EXPECT_EQ(table.Insert("MODULE42", 9999), 42u);
    EXPECT_EQ(table.Find("module42"), 42u);
    EXPECT_EQ(table.Size(), names.size());
    for (const char* absent : {"Module5000", "Module", "Modul1", "", "\xC9t"}) {
        EXPECT_FALSE(table.Find(absent).has_value()) << absent;
    }
}

}  // namespace
}  // namespace stubsmith
