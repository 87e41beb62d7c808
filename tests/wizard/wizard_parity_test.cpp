// The form and the command line share one path below the form: for every example and golden
// description, filling the pages as a user would and finishing to the clipboard gives the
// bytes that the command line prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "operations/description_reader.h"
#include "system/text_encoding.h"
#include "tests/support/temporary_directory.h"
#include "tests/wizard/wizard_fixture.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::FillPages;
using test_support::ReadBytes;
using test_support::WizardHarness;

std::vector<fs::path> Descriptions() {
    const fs::path source(STUBSMITH_SOURCE_DIR);
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(source / "tests" / "golden")) {
        if (fs::is_regular_file(entry.path() / "description.json")) {
            found.push_back(entry.path() / "description.json");
        }
    }
    for (const auto& entry : fs::directory_iterator(source / "examples")) {
        if (entry.path().extension() == ".json") found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string CaseName(const fs::path& description) {
    return description.filename() == "description.json"
               ? description.parent_path().filename().string()
               : description.stem().string();
}

TEST(WizardParityTest, TheFormDeliversWhatTheCommandLinePrints) {
    std::set<std::string> skipped;
    for (const fs::path& file : Descriptions()) {
        const std::string name = CaseName(file);
        SCOPED_TRACE(name);
        // The command line's bytes, with the clock and author that the golden tests give a
        // case that does not fix its own.
        const LocalTime fallback{2000, 1, 1, 0, 0, 0};
        CliEnvironment environment;
        environment.authorName = [] { return std::string("Golden Author"); };
        environment.clock = [fallback] { return fallback; };
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(stubsmith::Run({"generate", file.string()}, in, out, err, environment),
                  kExitSuccess)
            << err.str();

        // The same description, on the pages.
        const Result<GenerationRequest> request =
            ReadDescription(ReadBytes(file), "Golden Author", environment.clock);
        ASSERT_TRUE(request.ok()) << request.error().message;
        // Declares are a description's and the host's: the wizard's pages have none.
        if (!request->declares.empty()) {
            skipped.insert(name + ": declares");
            continue;
        }
        WizardHarness h({{"STUBSMITH_AUTHOR", Cp1252ToUtf8(request->options.AuthorName)}});
        h.now = request->now.value_or(fallback);
        h.WriteOptions(request->options);
        bool held = true;
        for (const ProcedureDescription& procedure : request->procedures) {
            // Each procedure on a freshly loaded form; the queue outlives the form.
            h.Show();
            std::string why;
            if (!FillPages(h, procedure, why)) {
                held = false;
                skipped.insert(name + ": " + why);
                break;
            }
            h.Wizard().MakeSourceCode();
            h.Wizard().Unload();
        }
        if (!held) continue;
        EXPECT_EQ(h.messages.Shown().size(), 0u) << h.messages.Shown().front().text;
        const std::string delivered = h.Wizard().Accumulator().DeliveryText(
            FinishModeFromBits(request->finishMode), Destination::kClipboard);
        EXPECT_EQ(delivered, out.str());
    }
    // Only what the pages cannot hold is left out, and each for its reason.
    EXPECT_EQ(skipped, (std::set<std::string>{
                           "declares_level6: declares", "declares_level7: declares",
                           "property_backed_variants: \"StdPicture\" is not in cboVBObject"}));
}

}  // namespace
}  // namespace stubsmith
