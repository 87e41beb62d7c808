// Tests of the encodings of the code: generate and insert with --encoding and the options'
// Encoding, UTF-8 and Windows-1251 modules in temporary folders, and the characters that a
// target cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "options/options_file.h"
#include "system/code_page.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temporary_directory.h"

namespace stubsmith {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::RunCli;
using test_support::RunResult;
using test_support::TemporaryDirectory;
using test_support::WriteBytes;

// A Sub with a Cyrillic remark, which stands at column 49 of line 1.
const std::string kCyrillic =
    R"({"procedures": [{"procName": "Greet", "remark": "Привет, мир", "parameterText": "who As String"}]})";

// Turns the UTF-8 text of this source into the Windows-1251 bytes a module holds. value() takes it
// for granted that the conversion succeeds, so pass only text that Windows-1251 has: ASCII and the
// Cyrillic used here, not "é" or "中".
std::string In1251(const std::string& utf8) { return Utf8ToCodePage(utf8, 1251).value(); }

// A folder of its own for the files of one test, with a program directory of its own (its
// SBW.INI is the user's).
class EncodingCommandTest : public testing::Test {
  protected:
    EncodingCommandTest() {
        // The lambda reads home through this each time it is called, so it is valid only while the
        // fixture lives. Without it the runs would not find the SBW.INI that the tests write into
        // home.
        environment.programDirectory = [this] { return home.path().string(); };
    }

    RunResult Run(std::vector<std::string> args) { return RunCli(args, "", environment); }

    // Writes the JSON into a new file (d1.json, d2.json and so on) and returns its path. A test
    // can thus keep several descriptions side by side, and the path is the very text with which
    // the command's error messages begin.
    std::string Description(const std::string& json) {
        const fs::path path = folder / ("d" + std::to_string(++descriptions) + ".json");
        WriteBytes(path, json);
        return path.string();
    }

    TemporaryDirectory folder;
    TemporaryDirectory home;
    // Declared after home, so it is destroyed first and its programDirectory function never
    // outlasts the folder it names.
    CliEnvironment environment = test_support::FixedEnvironment();
    // Counts the files Description has written. GoogleTest builds a new fixture for each test, so
    // the numbers start again at d1.json in a fresh folder.
    int descriptions = 0;
};

TEST_F(EncodingCommandTest, GenerateWritesTheCodeInTheEncodingItIsGiven) {
    const std::string description = Description(kCyrillic);
    const RunResult utf8 = Run({"generate", "--encoding", "utf-8", description});
    ASSERT_EQ(utf8.status, 0) << utf8.err;
    // The UTF-8 output is checked literally once. The rows below then compare with it, converted
    // where the flag asks for Windows-1251, so a wrong reference could not slip through them.
    EXPECT_EQ(utf8.out,
              "Public Sub Greet(who As String)\r\n\r\n\t'Привет, мир\r\n\r\nEnd Sub\r\n\r\n");
    EXPECT_EQ(utf8.err, "");
    struct Row {
        std::vector<std::string> flags;
        std::string out;  // empty: refused with `error`
        std::string error;
    };
    // Column 49 is the opening quote of the remark's value, not the place of the character itself:
    // the name "remark" starts at column 39, its colon is at 47 and a space follows. U+041F is
    // "П", the first letter of the remark.
    const std::string refused = description +
                                ":1:49: procedures[0].remark: character U+041F "
                                "cannot be written in ";
    // The Windows-1251 rows spell one code page in three ways and must give the same bytes.
    // Windows-1253 is a known encoding too, but a Greek one, so the refusal there concerns the
    // character and not the flag.
    const Row rows[] = {
        // Standard output, as the clipboard, takes Windows-1252 unless told otherwise.
        {{}, "", refused + "Windows-1252"},
        {{"--encoding", "windows-1251"}, In1251(utf8.out), ""},
        {{"--encoding=CP1251"}, In1251(utf8.out), ""},
        {{"--encoding", "1251"}, In1251(utf8.out), ""},
        {{"--encoding", "UTF8"}, utf8.out, ""},
        {{"--encoding", "windows-1253"}, "", refused + "Windows-1253"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args{"generate"};
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        args.push_back(description);
        const RunResult result = Run(args);
        if (row.out.empty()) {
            EXPECT_EQ(result.status, 2) << row.error;
            // The whole of stderr is compared, so a refusal may add no warning or second message,
            // and stdout must stay empty rather than hold the code up to the bad character.
            EXPECT_EQ(result.err, "stubsmith-cli: error: " + row.error + "\n");
            EXPECT_EQ(result.out, "");
        } else {
            EXPECT_EQ(result.status, 0) << result.err;
            // back() needs at least one flag. The row without flags is a refused one and takes the
            // other branch; a new row that succeeds has to name its encoding.
            EXPECT_EQ(result.out, row.out) << row.flags.back();
        }
    }
}

TEST_F(EncodingCommandTest, TheOptionsFilesNameTheEncodingAndTheFlagWinsOverThem) {
    const std::string description = Description(kCyrillic);
    // The flag fixes this reference before any options file exists, so the later runs are compared
    // with text that does not depend on SBW.INI.
    const std::string utf8 = Run({"generate", "--encoding", "utf-8", description}).out;
    WriteBytes(home / "SBW.INI", "[Code]\r\nEncoding=windows-1251\r\n");
    RunResult result = Run({"generate", description});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, In1251(utf8));
    // SBW.INI still says windows-1251 here, so UTF-8 output can only come from the flag.
    result = Run({"generate", "--encoding", "utf-8", description});
    EXPECT_EQ(result.out, utf8);
    result = Run({"options", "show", "--origin"});
    EXPECT_NE(result.out.find("Encoding=windows-1251"), std::string::npos) << result.out;
    // --no-options keeps the built-in Windows-1252.
    EXPECT_EQ(Run({"generate", "--no-options", description}).status, 2);

    // A name that is no encoding is a warning naming the file and line, then Windows-1252.
    WriteBytes(home / "SBW.INI", "[Code]\r\nEncoding=latin-9\r\n");
    result = Run({"generate", description});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("SBW.INI:2: Encoding=latin-9 is no encoding (utf-8, or a Windows "
                              "code page such as windows-1251): modules that are not UTF-8 are "
                              "taken as Windows-1252"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("cannot be written in Windows-1252"), std::string::npos);

    // The encoding is the modules' and the user's, not a description's.
    fs::remove(home / "SBW.INI");
    // SBW.INI is gone by now, so the message can only be about the key in the description, which
    // is refused even though utf-8 is a valid name.
    result = Run({"generate", Description(R"({"options": {"Encoding": "utf-8"}})")});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("options.Encoding: the encoding is the modules': it is set in "
                              "SBW.INI, in the project's Stubsmith.ini or by --encoding"),
              std::string::npos)
        << result.err;
    WriteBytes(folder / "team.ini", "Encoding=utf-8\r\n");
    result = Run({"generate", Description(R"({"optionsFile": "team.ini",
        "procedures": [{"procName": "Greet", "remark": "Привет"}]})")});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("team.ini:1: Encoding is the modules' own; a description's options "
                              "file does not set it"),
              std::string::npos)
        << result.err;

    // The name that SBW.INI may hold at the price of a warning is an error when given as a flag:
    // the command stops instead of falling back to Windows-1252.
    result = Run({"generate", "--encoding", "latin-9", description});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("generate: --encoding: unknown encoding 'latin-9'"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Run({"insert", "--encoding", "x", "--module", "M.bas", description}).status, 2);
}

TEST_F(EncodingCommandTest, AUtf8ModuleTakesTheCharactersOfAnyScript) {
    const fs::path module = folder / "Module1.bas";
    // The "ü" and "ß" are what show the module to be UTF-8, since no flag or options file names an
    // encoding. A module of plain ASCII is taken as Windows-1252, as the refusals further down
    // show.
    const std::string before = "Attribute VB_Name = \"Module1\"\r\n' Grüße\r\nOption Explicit\r\n";
    WriteBytes(module, before);
    // TabSpaces is 2, so the remark is looked for behind two blanks. The three enumerated values
    // begin with a Cyrillic, a Greek and an accented Latin capital, each of which has to be
    // lowered for its Case line.
    const RunResult result = Run({"insert", "--module", module.string(),
                                  Description(R"({"options": {"TabSpaces": 2}, "procedures": [
            {"procName": "Greet", "remark": "Привет 中文 Γειά"},
            {"procName": "Colour", "procType": "Property", "returnTypeName": "String",
             "usePrivateVariable": true, "enumUseConstants": false,
             "enumValuesText": "Красный\nΓαλάζιο\nÉcru"}]})")});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string after = ReadBytes(module);
    EXPECT_NE(after.find("\r\n  'Привет 中文 Γειά\r\n"), std::string::npos) << after;
    // LCase$ lowers the letters of every script: the cases are in lower case too.
    EXPECT_NE(after.find("Case \"красный\""), std::string::npos) << after;
    EXPECT_NE(after.find("Case \"γαλάζιο\""), std::string::npos) << after;
    EXPECT_NE(after.find("Case \"écru\""), std::string::npos) << after;
    // Only the Case label is lowered; the value assigned keeps the capital it has in the
    // description.
    EXPECT_NE(after.find("Colour = \"Красный\""), std::string::npos) << after;
}

TEST_F(EncodingCommandTest, TheBannerCountsCharactersNotBytes) {
    // The same remark in two scripts, words of the same lengths: the lines break alike.
    const auto banner = [this](const std::string& remark, const std::string& encoding) {
        // The remark is pasted into the JSON as it stands, so it must hold no quote or backslash.
        return Run({"generate", "--encoding", encoding,
                    Description(R"({"options": {"RemarkBanner": 1, "RemarkMaxLength": 14},
                        "procedures": [{"procName": "A", "remark": ")" +
                                remark + R"("}]})")})
            .out;
    };
    // "Привет мир" is 10 characters but 19 bytes in UTF-8. Measured in bytes it would pass the
    // limit of 14 and break after the first word, while its Latin twin of 10 bytes would not.
    std::string cyrillic = banner("Привет мир Привет мир мир", "utf-8");
    const std::string latin = banner("Abcdef abc Abcdef abc abc", "windows-1252");
    // Makes sure that the remark really is broken, or the comparison at the end would prove
    // nothing. "Abcdef abc" has 10 characters and fits; with the next "Abcdef" it would have 17,
    // more than 14.
    ASSERT_NE(latin.find("\t' Abcdef abc\r\n\t'  Abcdef abc\r\n"), std::string::npos) << latin;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"Привет", "Abcdef"}, {"мир", "abc"}}) {
        // Swaps each Cyrillic word for the Latin one of the same length. The search starts from
        // the beginning every time and still ends, because the replacement never contains the word
        // looked for.
        for (std::size_t at; (at = cyrillic.find(from)) != std::string::npos;) {
            cyrillic.replace(at, from.size(), to);
        }
    }
    EXPECT_EQ(cyrillic, latin);
}

TEST_F(EncodingCommandTest, AWindows1251ModuleTakesCyrillicRemarksAndKeepsEveryOtherByte) {
    // A module of a Russian project: its comments in Windows-1251.
    const fs::path module = folder / "Calc.bas";
    // Only the comment needs converting: ASCII has the same bytes in Windows-1251.
    const std::string before =
        "Attribute VB_Name = \"Calc\"\r\n" + In1251("' Расчёты\r\n") + "Option Explicit\r\n";
    WriteBytes(module, before);
    const std::string description = Description(kCyrillic);

    // Without a word of its encoding it is a Windows-1252 module, which Cyrillic cannot go in.
    RunResult result = Run({"insert", "--module", module.string(), description});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("procedures[0].remark: character U+041F cannot be written in "
                              "Windows-1252"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ReadBytes(module), before);

    // The dry run shows the module's own bytes.
    result = Run({"insert", "--encoding", "windows-1251", "--dry-run", "--module", module.string(),
                  description});
    EXPECT_EQ(result.status, 0) << result.err;
    // The plus sign marks an added line of the dry run, and the four blanks after it are the
    // indentation that insert writes where generate writes a tab.
    EXPECT_NE(result.out.find("+    " + In1251("'Привет, мир") + "\r\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(ReadBytes(module), before);

    result =
        Run({"insert", "--encoding", "windows-1251", "--module", module.string(), description});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string after = ReadBytes(module);
    // The new code goes after the last byte, so all of the old module must be an unchanged prefix.
    // This has to be an ASSERT: substr below throws if the result is shorter than the old module.
    ASSERT_TRUE(after.starts_with(before));
    // A blank line separates the procedure from the old code, and the file ends right after End
    // Sub, without the blank line that generate adds.
    EXPECT_EQ(after.substr(before.size()),
              In1251("\r\nPublic Sub Greet(who As String)\r\n\r\n    'Привет, мир\r\n\r\nEnd "
                     "Sub\r\n"));

    // The project's Stubsmith.ini says it for everyone who inserts there.
    WriteBytes(module, before);
    // The file stands in the module's own folder, and the bare number is accepted there as it is
    // for the flag. The result must equal the one the flag gave, byte for byte.
    WriteBytes(folder / "Stubsmith.ini", "Encoding=1251\r\n");
    result = Run({"insert", "--module", module.string(), description});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(module), after);
}

TEST_F(EncodingCommandTest, ACharacterTheTargetCannotHoldIsRefusedWithItsFieldAndNothingIsWritten) {
    const fs::path module = folder / "Module1.bas";
    const std::string before = "Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n";
    struct Row {
        const char* name;
        std::vector<std::string> flags;
        std::string json;
        std::string message;
    };
    // Each position is the opening quote of the value at fault. In the option row "Журнал" passes,
    // so the message names U+4E2D, the first character that Windows-1251 lacks; in the last row
    // column 80 lies in the second procedure, as the first one's remark is fine.
    const Row rows[] = {
        {"Cyrillic into Windows-1252",
         {},
         R"({"procedures": [{"procName": "A", "remark": "Ж"}]})",
         ":1:45: procedures[0].remark: character U+0416 cannot be written in Windows-1252"},
        {"Latin into Windows-1251",
         {"--encoding", "windows-1251"},
         R"({"procedures": [{"procName": "A", "enumValuesText": "café", "procType": 3}]})",
         ":1:53: procedures[0].enumValuesText: character U+00E9 cannot be written in "
         "Windows-1251"},
        {"Chinese into Windows-1251, an option",
         {"--encoding", "1251"},
         R"({"options": {"TraceRoutine": "Журнал中"}, "procedures": [{"procName": "A"}]})",
         ":1:30: options.TraceRoutine: character U+4E2D cannot be written in Windows-1251"},
        {"Greek into Windows-1251",
         {"--encoding", "1251"},
         R"({"procedures": [{"procName": "A", "remark": "ok"}, {"procName": "B", "remark": "Ω"}]})",
         ":1:80: procedures[1].remark: character U+03A9 cannot be written in Windows-1251"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string description = Description(row.json);
        // A dry run must refuse with the same status and message as a real one, so that it never
        // promises an insertion that would then fail.
        for (const bool dryRun : {false, true}) {
            // Each pass starts from the original bytes, so one that wrongly wrote to the module
            // cannot disturb the next.
            WriteBytes(module, before);
            std::vector<std::string> args{"insert"};
            args.insert(args.end(), row.flags.begin(), row.flags.end());
            if (dryRun) args.push_back("--dry-run");
            args.insert(args.end(), {"--module", module.string(), description});
            const RunResult result = Run(args);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, "stubsmith-cli: error: " + description + row.message + "\n");
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(ReadBytes(module), before);
        }
        // generate has no module to protect, but under the same flags it must refuse the same
        // descriptions and print no partial code.
        std::vector<std::string> args{"generate"};
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        args.push_back(description);
        const RunResult generated = Run(args);
        EXPECT_EQ(generated.status, 2);
        EXPECT_EQ(generated.out, "");
    }
    // The folder is shared by all the rows, so one look at the end covers every refused insert:
    // none may leave a file of this name beside the module.
    EXPECT_EQ(TemporaryDirectory::EntriesOf(folder.path()).count("Module1.bas~"), 0u);
}

// A real project's form in Windows-1251 (Bulgarian comments and strings), copied.
TEST_F(EncodingCommandTest, ARealWindows1251FormTakesTheCodeInItsCodePage) {
    const fs::path fixtures(STUBSMITH_REAL_VB6_FIXTURES);
    const fs::path basic = fixtures / "wqweto__VbAsyncSocket" / "test" / "Basic";
    if (!fs::is_regular_file(basic / "Form1.frm")) GTEST_SKIP() << "no " << basic;
    fs::copy_file(basic / "Project2.vbp", folder / "Project2.vbp");
    fs::copy_file(basic / "Form1.frm", folder / "Form1.frm");
    // The copy can take over the permissions of a read-only fixture, and insert has to write to
    // it.
    fs::permissions(folder / "Form1.frm", fs::perms::owner_write, fs::perm_options::add);
    const std::string before = ReadBytes(folder / "Form1.frm");
    // Checks that the form really holds Windows-1251 bytes before anything is inserted; otherwise
    // the test would say nothing about the code page.
    ASSERT_NE(before.find(In1251("ТоваПапка")), std::string::npos);
    const std::string description = Description(kCyrillic);
    const RunResult result =
        Run({"insert", "--encoding", "windows-1251", "--project",
             (folder / "Project2.vbp").string(), "--component", "Form1", description});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string after = ReadBytes(folder / "Form1.frm");
    ASSERT_TRUE(after.starts_with(before));
    EXPECT_NE(after.find(In1251("'Привет, мир")), std::string::npos);
    // Decodes the whole form, old text and new, as one code page. Code inserted as UTF-8 would
    // come back as other characters and not be found.
    EXPECT_EQ(CodePageToUtf8(after, 1251).value().find("Привет, мир") != std::string::npos, true);
}

}  // namespace
}  // namespace stubsmith

namespace stubsmith {
namespace {

TEST(EncodingOptionTest, OptionsSetTakesOnlyAnEncoding) {
    TemporaryDirectory home;
    CliEnvironment environment = test_support::FixedEnvironment();
    // The lambda holds a reference to home, which is declared before environment and so outlives
    // it.
    environment.programDirectory = [&home] { return home.path().string(); };
    RunResult result = RunCli({"options", "set", "Encoding", "windows-1251"}, "", environment);
    EXPECT_EQ(result.status, 0) << result.err;
    // SBW.INI does not exist before this, so set has to create it, and it writes the key alone,
    // without a section header.
    EXPECT_EQ(ReadBytes(home / "SBW.INI"), "Encoding=windows-1251\r\n");
    result = RunCli({"options", "set", "Encoding", "klingon"}, "", environment);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("options set: Encoding: unknown encoding 'klingon'"),
              std::string::npos)
        << result.err;
    // Save Settings' file keeps its bytes: the key is left out while it holds its default.
    result = RunCli({"options", "init", "-"}, "", environment);
    // The listing of init shows the key with an empty value, its default, whereas WriteOptionsText
    // below leaves it out of the text it makes from the built-in options.
    EXPECT_NE(result.out.find("\r\nEncoding=\r\n"), std::string::npos) << result.out;
    WizardOptions options = BuiltInOptions();
    EXPECT_EQ(WriteOptionsText(options).find("Encoding"), std::string::npos);
}

}  // namespace
}  // namespace stubsmith
