#include "references/CommandLineRun.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/ScriptedUserInterface.h"
#include "references/LoggingRun.h"
#include "references/RefStore.h"
#include "support/FaultyFileSystem.h"
#include "support/RefFixture.h"
#include "support/SmtpServer.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace vm;

namespace {
class CommandLineRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree = fx.MakeTree("t");
        for (int i = 0; i < 30; ++i)
            fx.Root.WriteFile("trees/t/f" + std::to_string(i), "z");
        fx.AddRef(0, "My Big Ref", {{tree, "4096"}});
        env.Store = &store;
        env.UI = &ui;
        env.Locale = TLocale::Classic();
        env.MailFile = fx.Root / "mail.ini";
    }
    TCommandLineState LogRequest(bool compare, int with = 0)
    {
        TCommandLineState s;
        s.ReferenceRequested = true;
        s.ReferenceNumber = 0;
        s.CompareRequested = compare;
        s.CompareLogNumber = with;
        return s;
    }
    std::string NextLogNo()
    {
        return TIniFile(fx.Ini()).ReadString("Ref0000", "NextLogNo", "absent");
    }

    vmtest::RefFixture fx;
    std::string tree;
    TRefStore store{fx.DataDir()};
    TScriptedUserInterface ui;
    TCommandLineEnv env;
};
} // namespace

TEST_F(CommandLineRunTest, LogsAndComparesWithTheEarlierLog)
{
    ASSERT_EQ(LogReference(store, ui, 0, {}).LogNumber, 1);
    TCommandLineState s = LogRequest(true, 1);
    EXPECT_EQ(RunCommandLine(s, env), kExitSuccess);
    EXPECT_EQ(fx.RefFiles(0),
              (std::vector<std::string>{"00010002.kcf", "Log0001.kdf", "Log0002.kdf"}));
    EXPECT_EQ(ui.StatusWindow.Caption, "Volumark logging My Big Ref");
    EXPECT_EQ(ui.StatusWindow.Heading, "Now Logging :");
    EXPECT_FALSE(ui.StatusWindow.Visible);
    EXPECT_TRUE(ui.Shown.empty());
}

TEST_F(CommandLineRunTest, KeepDeletesEarlierComparisonsOnlyWhenComparing)
{
    ASSERT_EQ(LogReference(store, ui, 0, {}).LogNumber, 1);
    fx.Root.WriteFile("data/Ref0000/00070008.kcf", "old");
    fx.Root.WriteFile("data/Ref0000/.hidden.kcf", "stays");
    TCommandLineState s = LogRequest(false);
    s.DeleteComparisons = true;
    EXPECT_EQ(RunCommandLine(s, env), kExitSuccess);
    EXPECT_EQ(fx.RefFiles(0), (std::vector<std::string>{".hidden.kcf", "00070008.kcf",
                                                        "Log0001.kdf", "Log0002.kdf"}));
    s = LogRequest(true, 2);
    s.DeleteComparisons = true;
    EXPECT_EQ(RunCommandLine(s, env), kExitSuccess);
    EXPECT_EQ(fx.RefFiles(0),
              (std::vector<std::string>{".hidden.kcf", "00020003.kcf", "Log0001.kdf", "Log0002.kdf",
                                        "Log0003.kdf"}));
}

// Another run with /K deleted a comparison between this run's listing and its deletion: it is as
// deleted as this run wanted it, and the run goes on.
TEST_F(CommandLineRunTest, ComparisonDeletedMeanwhileByAnotherRunCountsAsDeleted)
{
    ASSERT_EQ(LogReference(store, ui, 0, {}).LogNumber, 1);
    fx.Root.WriteFile("data/Ref0000/00070008.kcf", "old");
    vmtest::FaultyFileSystem fs;
    store.SetFileSystem(fs);
    fs.Inject = [this](const std::string& op, const std::string& path) {
        if (op != "remove" || !path.ends_with(".kcf"))
            return 0;
        std::filesystem::remove(path); // the other run was quicker
        return ENOENT;
    };
    TCommandLineState s = LogRequest(true, 1);
    s.DeleteComparisons = true;
    EXPECT_EQ(RunCommandLine(s, env), kExitSuccess);
    EXPECT_TRUE(ui.Shown.empty()) << ui.Shown[0].Text;
    EXPECT_EQ(fx.RefFiles(0),
              (std::vector<std::string>{"00010002.kcf", "Log0001.kdf", "Log0002.kdf"}));
}

// SIGTERM (or Cancel) that comes once the log has its name stops the comparison, not the logging:
// the status says the comparison failed, not that no log was written.
TEST_F(CommandLineRunTest, StopAfterTheLogIsWrittenFailsTheComparisonNotTheLog)
{
    ASSERT_EQ(LogReference(store, ui, 0, {}).LogNumber, 1);
    vmtest::FaultyFileSystem fs;
    store.SetFileSystem(fs);
    fs.Inject = [this](const std::string& op, const std::string& path) {
        if (op == "rename" && path.ends_with("Log0002.kdf"))
            ui.StatusWindow.Stop = true; // the signal arrives as the log takes its name
        return 0;
    };
    TCommandLineState s = LogRequest(true, 1);
    EXPECT_EQ(RunCommandLine(s, env), kExitCompareFailed);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The comparison was stopped; log 2 was written, "
                                                   "no comparison with log 1"});
    EXPECT_EQ(fx.RefFiles(0), (std::vector<std::string>{"Log0001.kdf", "Log0002.kdf"}));
}

TEST_F(CommandLineRunTest, StoppedRunLeavesNoLogAndNextLogNoAdvancedByOne)
{
    ui.OnProcessMessages = [this] { ui.StatusWindow.Stop = true; };
    TCommandLineState s = LogRequest(true, 1);
    EXPECT_EQ(RunCommandLine(s, env), kExitStopped);
    EXPECT_TRUE(s.Stopped);
    EXPECT_TRUE(fx.RefFiles(0).empty());
    EXPECT_EQ(NextLogNo(), "2");
    EXPECT_GE(s.StatusCallCount, 20);
}

TEST_F(CommandLineRunTest, RefusedLogAndMissingCompareLogFailWithTheirStatus)
{
    fx.AddRef(1, "No unit", {{tree, "0"}});
    TCommandLineState s = LogRequest(true, 1);
    s.ReferenceNumber = 1;
    EXPECT_EQ(RunCommandLine(s, env), kExitNotLogged);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Can not log this Ref\nAllocation unit not set"});

    ui.Shown.clear();
    s = LogRequest(true, 9); // log 9 does not exist
    EXPECT_EQ(RunCommandLine(s, env), kExitCompareFailed);
    ASSERT_EQ(ui.Shown.size(), 1u);
    EXPECT_EQ(ui.Shown[0].Text.rfind("Comparison failed: ", 0), 0u);
    EXPECT_EQ(fx.RefFiles(0), std::vector<std::string>{"Log0001.kdf"});
}

TEST_F(CommandLineRunTest, FullDiskAndVanishedReferenceDirectoryLeaveNoFile)
{
    vmtest::FaultyFileSystem fs;
    store.SetFileSystem(fs);
    fs.DiskSpace = 1000;
    TCommandLineState s = LogRequest(false);
    EXPECT_EQ(RunCommandLine(s, env), kExitNotLogged);
    ASSERT_EQ(ui.Shown.size(), 1u);
    EXPECT_EQ(ui.Shown[0].Text.rfind("Logging failed: ", 0), 0u);
    EXPECT_NE(ui.Shown[0].Text.find("No space left on device"), std::string::npos);
    EXPECT_TRUE(fx.RefFiles(0).empty());

    fs.DiskSpace = -1;
    const std::string refDir = fx.RefDir(0);
    fs.Inject = [&refDir](const std::string&, const std::string& path) {
        return path.rfind(refDir, 0) == 0 ? ENOENT : 0;
    };
    ui.Shown.clear();
    s = LogRequest(true, 1);
    s.DeleteComparisons = true;
    EXPECT_EQ(RunCommandLine(s, env), kExitNotLogged);
    ASSERT_EQ(ui.Shown.size(), 1u);
    EXPECT_NE(ui.Shown[0].Text.find("No such file or directory"), std::string::npos);
    EXPECT_TRUE(fx.RefFiles(0).empty());
    EXPECT_EQ(NextLogNo(), "3");
}

TEST_F(CommandLineRunTest, UnreadableDirectoriesAreNotedButTheLogStands)
{
    vmtest::FaultyFileSystem fs;
    fs.UnopenableDirectories = {"a"};
    store.SetFileSystem(fs);
    std::vector<std::string> notes;
    env.Note = [&notes](const std::string& note) { notes.push_back(note); };
    TCommandLineState s = LogRequest(false);
    EXPECT_EQ(RunCommandLine(s, env), kExitSuccess);
    EXPECT_EQ(fx.RefFiles(0), std::vector<std::string>{"Log0001.kdf"});
    EXPECT_EQ(notes, (std::vector<std::string>{"cannot read " + tree + "/a: Permission denied",
                                               "1 directory could not be read"}));
    EXPECT_EQ(ui.StatusWindow.Text, "1 directory could not be read");
}

TEST_F(CommandLineRunTest, HelpComesFirstAndMailFollowsTheRun)
{
    vmtest::SmtpServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    fx.Root.WriteFile("mail.ini", server.MailFileText());
    TRegistry settings(fx.Root / "registry.ini");
    ASSERT_TRUE(settings.OpenKey(kSettingsKey, true));
    settings.WriteBool("EmailCommandLine", true);
    settings.WriteString("EmailTo", "Administrator;john@example.com");
    env.Settings = &settings;

    TCommandLineState s = LogRequest(false);
    s.HelpRequested = true;
    EXPECT_EQ(RunCommandLine(s, env), kExitSuccess);
    ASSERT_FALSE(ui.Shown.empty());
    EXPECT_EQ(ui.Shown[0].Text, CommandLineHelpText());
    EXPECT_EQ(fx.RefFiles(0), std::vector<std::string>{"Log0001.kdf"});
    auto mails = server.Messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].Recipients,
              (std::vector<std::string>{"admin@example.com", "john@example.com"}));
    EXPECT_EQ(mails[0].Header("Subject"), "Volumark log results for reference : My Big Ref");

    // A mail that cannot be sent fails the run, and the log stays.
    fx.Root.WriteFile("mail.ini", "[Profiles]\nDefaultProfile=P\n[Profile P]\nTransport=smtp\n"
                                  "Url=smtp://127.0.0.1:9\nFrom=v@example.com\nTimeout=5\n");
    s = LogRequest(false);
    EXPECT_EQ(RunCommandLine(s, env), kExitMailFailed);
    EXPECT_EQ(fx.RefFiles(0), (std::vector<std::string>{"Log0001.kdf", "Log0002.kdf"}));
}

TEST_F(CommandLineRunTest, AFolderThatIsMissingOrAFileIsRefusedBeforeAnythingIsShown)
{
    std::vector<std::string> refused;
    env.Refused = [&](const std::string& text) { refused.push_back(text); };
    bool shown = false;
    env.DisplayStreamLog = [&](std::unique_ptr<TMemoryStream>) { return shown = true; };
    fx.Root.WriteFile("file", "x");
    for (const std::string& folder : {fx.Root / "missing", fx.Root / "file"}) {
        TCommandLineState s;
        s.FolderMode = true;
        s.Folder = folder;
        EXPECT_EQ(RunCommandLine(s, env), kExitArgumentRefused) << folder;
    }
    const std::vector<std::string> texts = {
        "The folder \"" + (fx.Root / "missing") + "\" cannot be logged: No such file or directory",
        "The folder \"" + (fx.Root / "file") + "\" cannot be logged: Not a directory"};
    EXPECT_EQ(ui.Texts(), texts);
    EXPECT_EQ(refused, texts);
    EXPECT_FALSE(shown);
    EXPECT_EQ(ui.StatusWindow.Caption, ""); // nothing was scanned
}

TEST_F(CommandLineRunTest, FolderModeWithoutWindowsSaysSo)
{
    TCommandLineState s;
    s.FolderMode = true;
    s.Folder = tree;
    EXPECT_EQ(RunCommandLine(s, env), kExitNoWindows);
    EXPECT_EQ(ui.StatusWindow.Caption, ""); // refused before scanning
    bool shown = false;
    env.DisplayStreamLog = [&](std::unique_ptr<TMemoryStream> stream) {
        shown = stream && stream->Size() > 40;
        return true;
    };
    EXPECT_EQ(RunCommandLine(s, env), kExitSuccess);
    EXPECT_EQ(ui.StatusWindow.Caption, "Volumark logging - " + tree);
    EXPECT_TRUE(shown);
}
