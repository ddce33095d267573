#include "references/ResultsMail.h"

#include "platform/MailCodes.h"
#include "platform/ScriptedUserInterface.h"
#include "references/CompareRun.h"
#include "references/LoggingRun.h"
#include "references/RefStore.h"
#include "support/RefFixture.h"
#include "support/SmtpServer.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {
TLocale Comma()
{
    return TLocale::Classic().WithSeparators(",", ".");
}

TResultsFacts Facts(int64_t total, int64_t previous)
{
    TResultsFacts f;
    f.RefName = "Servers";
    f.LogDate = EncodeDateTime({2026, 12, 7, 14, 30, 5, 0}); // a Monday
    f.Total = total;
    f.PreviousTotal = previous;
    return f;
}

TOptions Exceptions(int64_t amount, const std::string& unit)
{
    TOptions o;
    o.EmailAlways = false;
    o.EmailGrown = true;
    o.EmailGrownBy = amount;
    o.EmailGrownUnit = unit;
    return o;
}
} // namespace

TEST(ResultsMailText, AlwaysModeWithoutPreviousLogHasThreeLines)
{
    TOptions o;
    o.EmailTo = "admin@example.com; john";
    TResultsMailText m = ComposeResultsMail(o, Facts(2048, 0), Comma());
    EXPECT_TRUE(m.Send);
    EXPECT_EQ(m.Subject, "Volumark log results for reference : Servers");
    EXPECT_EQ(m.Lines,
              (std::vector<std::string>{"Log of reference performed at : Mon 12/07/26 14:30:05", "",
                                        "Total log size : 2 KB"}));
    EXPECT_EQ(m.Recipients, (std::vector<std::string>{"admin@example.com", " john"}));
    EXPECT_TRUE(m.DefaultProfile);

    // A log that could not read every directory says so in a line of its own, in both modes; a
    // body names them, each on one line whatever bytes its name holds.
    TResultsFacts incomplete = Facts(2048, 0);
    incomplete.Unreadable = {{"/srv/locked/", EACCES}, {"/srv/\r\nBcc: x@y\x1B[2J/", EACCES}};
    m = ComposeResultsMail(o, incomplete, Comma());
    EXPECT_EQ(
        std::vector<std::string>(m.Lines.begin() + 3, m.Lines.end()),
        (std::vector<std::string>{
            "", "2 directories could not be read", "  cannot read /srv/locked: Permission denied",
            "  cannot read /srv/\\x0D\\x0ABcc: x@y\\x1B[2J: Permission denied"}));
    o.EmailOnlySubject = true;
    EXPECT_EQ(ComposeResultsMail(o, incomplete, Comma()).Lines,
              std::vector<std::string>{"2 directories could not be read"});
}

// A run that wrote no log (a share not mounted) is mailed in every mode, as a failure rather than
// as a log of nothing: alerts mode would otherwise stay silent, and results mode report 0 KB.
TEST(ResultsMailText, RunThatWroteNoLogSaysWhyInEveryMode)
{
    TResultsFacts f = Facts(0, 5 * 1048576);
    f.NotLogged = "The path /mnt/share/ cannot be read: No such file or directory";
    for (TOptions o : {TOptions(), Exceptions(20, "MB"), Exceptions(10, "%")}) {
        TResultsMailText m = ComposeResultsMail(o, f, Comma());
        EXPECT_TRUE(m.Send);
        EXPECT_EQ(m.Lines, std::vector<std::string>{"Log of reference failed : The path "
                                                    "/mnt/share/ cannot be read: No such file or "
                                                    "directory"});
        o.EmailOnlySubject = true;
        m = ComposeResultsMail(o, f, Comma());
        EXPECT_TRUE(m.Send);
        EXPECT_TRUE(m.Lines.empty());
        EXPECT_EQ(m.Subject, std::string("Volumark") + (o.EmailAlways ? "" : " alert") +
                                 " - Servers. Log of reference failed : The path /mnt/share/ "
                                 "cannot be read: No such file or directory");
    }
}

TEST(ResultsMailText, PreviousLogAddsGrowthWithPercentage)
{
    TOptions o;
    o.EmailProfile = "Office";
    TResultsMailText m = ComposeResultsMail(o, Facts(3 * 1048576, 2 * 1048576), Comma());
    ASSERT_EQ(m.Lines.size(), 6u);
    EXPECT_EQ(m.Lines[3], "Prev log size  : 2.00 MB");
    EXPECT_EQ(m.Lines[4], "");
    EXPECT_EQ(m.Lines[5], "Grown by       : 1.00 MB  50%");
    EXPECT_FALSE(m.DefaultProfile);
    EXPECT_EQ(m.Profile, "Office");
    o.EmailProfile = "default";
    EXPECT_TRUE(ComposeResultsMail(o, Facts(1, 1), Comma()).DefaultProfile);
}

TEST(ResultsMailText, ThresholdIsStrictlyGreaterAndComputedIn64Bits)
{
    const int64_t base = 1000000000;
    TOptions mb = Exceptions(20, "MB");
    EXPECT_FALSE(ComposeResultsMail(mb, Facts(base + 20000000, base), Comma()).Send);
    EXPECT_TRUE(ComposeResultsMail(mb, Facts(base + 20000001, base), Comma()).Send);
    EXPECT_EQ(ComposeResultsMail(mb, Facts(base + 20000001, base), Comma()).Subject,
              "Volumark log alerts for reference : Servers");

    TOptions gb = Exceptions(3, "gb");
    EXPECT_FALSE(ComposeResultsMail(gb, Facts(base + 3000000000, base), Comma()).Send);
    EXPECT_TRUE(ComposeResultsMail(gb, Facts(base + 3000000001, base), Comma()).Send);
    // Without "Logs grown by more than" the exceptions mode sends nothing.
    TOptions off = gb;
    off.EmailGrown = false;
    EXPECT_FALSE(ComposeResultsMail(off, Facts(base * 100, base), Comma()).Send);
}

TEST(ResultsMailText, PercentNeedsAPreviousLog)
{
    TOptions pct = Exceptions(10, "%");
    EXPECT_FALSE(ComposeResultsMail(pct, Facts(5000000, 0), Comma()).Send);
    EXPECT_FALSE(ComposeResultsMail(pct, Facts(1100, 1000), Comma()).Send); // exactly 10 %
    EXPECT_TRUE(ComposeResultsMail(pct, Facts(1106, 1000), Comma()).Send);  // 10.6 rounds to 11
}

TEST(ResultsMailText, EverythingInTheSubject)
{
    TOptions o = Exceptions(1, "%");
    o.EmailOnlySubject = true;
    TResultsMailText m = ComposeResultsMail(o, Facts(2 * 1048576, 1048576), Comma());
    EXPECT_TRUE(m.Send);
    EXPECT_TRUE(m.Lines.empty());
    EXPECT_EQ(m.Subject, "Volumark alert - Servers. Mon 12/07/26 14:30:05 : size is 2.00 MB prev "
                         "1.00 MB grown by 100%");
    TOptions bytes = Exceptions(1, "KB");
    bytes.EmailOnlySubject = true;
    EXPECT_EQ(ComposeResultsMail(bytes, Facts(4096, 0), Comma()).Subject,
              "Volumark alert - Servers. Mon 12/07/26 14:30:05 : size is 4 KB grown by 4 KB");
}

class ResultsMailSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fx.AddRef(0, "Servers", {{fx.MakeTree("t"), "4096"}});
        ASSERT_EQ(LogReference(store, ui, 0, {}).LogNumber, 1);
        options.EmailTo = "Administrator";
    }
    // The body of the alerts mail (over the loopback server) after bytes were written into the
    // directory dir of the tree, which was logged again and compared with the first log.
    std::string AlertsBodyAfterGrowth(const std::string& dir, size_t bytes)
    {
        vmtest::SmtpServer server;
        EXPECT_TRUE(server.Running()) << server.Error();
        fx.Root.WriteFile("mail.ini", server.MailFileText());
        fx.Root.MakeDir("trees/t/" + dir);
        fx.Root.WriteFile("trees/t/" + dir + "/grown.bin", std::string(bytes, 'g'));
        EXPECT_EQ(LogReference(store, ui, 0, {}).LogNumber, 2);
        RunComparison(store, 0, 1, 2, {});
        ui.Screen = false;
        TOptions alerts = Exceptions(10, "KB");
        alerts.EmailTo = "Administrator";
        EXPECT_EQ(ResultsMail(store, alerts, ui, 0, 2, 1, {}, Comma(), fx.Root / "mail.ini"), 0);
        auto mails = server.Messages();
        if (mails.size() != 1u) {
            ADD_FAILURE() << mails.size() << " mails";
            return {};
        }
        EXPECT_EQ(mails[0].Recipients, std::vector<std::string>{"admin@example.com"});
        return mails[0].Body();
    }

    vmtest::RefFixture fx;
    TRefStore store{fx.DataDir()};
    TScriptedUserInterface ui;
    TOptions options;
};

TEST_F(ResultsMailSendTest, ServerReceivesSubjectAndBodyLines)
{
    vmtest::SmtpServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    fx.Root.WriteFile("mail.ini", server.MailFileText());
    ui.Screen = false;
    EXPECT_EQ(ResultsMail(store, options, ui, 0, 1, 0, {}, Comma(), fx.Root / "mail.ini"), 0);
    auto mails = server.Messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].Recipients, std::vector<std::string>{"admin@example.com"});
    EXPECT_EQ(mails[0].Header("Subject"), "Volumark log results for reference : Servers");
    std::string body = mails[0].Body();
    EXPECT_EQ(body.rfind("Log of reference performed at : ", 0), 0u) << body;
    EXPECT_NE(body.find("\r\n\r\nTotal log size : 16 KB\r\n"), std::string::npos) << body;
}

TEST_F(ResultsMailSendTest, RefusedOrMissingServerGivesTheCodeAndTheLogStays)
{
    vmtest::SmtpServerOptions refuse;
    refuse.RefuseMail = true;
    vmtest::SmtpServer server(refuse);
    ASSERT_TRUE(server.Running()) << server.Error();
    fx.Root.WriteFile("mail.ini", server.MailFileText());
    EXPECT_NE(ResultsMail(store, options, ui, 0, 1, 0, {}, Comma(), fx.Root / "mail.ini"), 0);

    // A profile pointing at a port where nothing listens.
    fx.Root.WriteFile("none.ini", "[Profiles]\nDefaultProfile=P\n[Profile P]\nTransport=smtp\n"
                                  "Url=smtp://127.0.0.1:9\nFrom=v@example.com\nTimeout=5\n"
                                  "[Address Book]\nAdministrator=admin@example.com\n");
    EXPECT_EQ(ResultsMail(store, options, ui, 0, 1, 0, {}, Comma(), fx.Root / "none.ini"),
              MAPI_E_NETWORK_FAILURE);
    EXPECT_EQ(fx.RefFiles(0), std::vector<std::string>{"Log0001.kdf"});
    // Nothing to send: no mail system is asked.
    TOptions quiet = Exceptions(20, "%");
    EXPECT_EQ(ResultsMail(store, quiet, ui, 0, 1, 0, {}, Comma(), fx.Root / "missing.ini"), 0);
}

TEST(ResultsMailText, AlertsListTheTopGrowersAndEveryBodyEndsWithTheHistory)
{
    TResultsFacts f = Facts(3 * 1048576, 1048576);
    f.TopGrowers = {{"/srv/a", 0, 2 * 1048576}, {"/srv/b", 4096, 8192}};
    TLogSummary earlier, latest;
    earlier.LogNumber = 4;
    earlier.Date = f.LogDate - 7;
    earlier.Allocated = 1048576;
    latest.LogNumber = 5;
    latest.Date = f.LogDate;
    latest.Allocated = 3 * 1048576;
    f.History = {earlier, latest};
    const std::vector<std::string> history = {
        "", "Recent logs of this reference :",
        "Log  Date                   Space taken  Size    Change",
        "  4  Mon 11/30/26 14:30:05      1.00 MB  0 KB",
        "  5  Mon 12/07/26 14:30:05      3.00 MB  0 KB  +2.00 MB"};

    TResultsMailText alert = ComposeResultsMail(Exceptions(1, "MB"), f, Comma());
    ASSERT_TRUE(alert.Send);
    std::vector<std::string> expected = {"Log of reference performed at : Mon 12/07/26 14:30:05",
                                         "",
                                         "Total log size : 3.00 MB",
                                         "Prev log size  : 1.00 MB",
                                         "",
                                         "Grown by       : 2.00 MB  200%",
                                         "",
                                         "Directories that grew most :",
                                         "  +2.00 MB  /srv/a  (was 0 KB, now 2.00 MB)",
                                         "  +4 KB  /srv/b  (was 4 KB, now 8 KB)"};
    expected.insert(expected.end(), history.begin(), history.end());
    EXPECT_EQ(alert.Lines, expected);

    // A results mail has no list of growers; a mail all in its subject has no body at all.
    TOptions always;
    std::vector<std::string> results = ComposeResultsMail(always, f, Comma()).Lines;
    ASSERT_EQ(results.size(), 6u + history.size());
    EXPECT_EQ(std::vector<std::string>(results.begin() + 6, results.end()), history);
    always.EmailOnlySubject = true;
    EXPECT_TRUE(ComposeResultsMail(always, f, Comma()).Lines.empty());
}

TEST_F(ResultsMailSendTest, AnAlertsMailReadsTheGrowersFromTheComparisonOfTheTwoLogs)
{
    const std::string body = AlertsBodyAfterGrowth("a", 50000);
    EXPECT_NE(body.find("\r\nDirectories that grew most :\r\n  +52 KB  " + (fx.Root / "trees/t/a") +
                        "  (was 8 KB, now 60 KB)\r\n\r\nRecent logs of this reference :\r\n"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("\r\n  1  "), std::string::npos) << body;
    EXPECT_NE(body.find("\r\n  2  "), std::string::npos) << body;
}

TEST_F(ResultsMailSendTest, TheBodyKeepsItsLinesAndEndsWithTheNewLogsSpaceByType)
{
    vmtest::SmtpServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    fx.Root.WriteFile("mail.ini", server.MailFileText());
    ui.Screen = false;
    ASSERT_EQ(ResultsMail(store, options, ui, 0, 1, 0, {}, Comma(), fx.Root / "mail.ini"), 0);
    auto mails = server.Messages();
    ASSERT_EQ(mails.size(), 1u);
    const std::string body = mails[0].Body();
    // The tree holds a/one.txt (100 bytes) and two.bin (5000 bytes); the log records no owners.
    EXPECT_NE(body.find("\r\n\r\nTotal log size : 16 KB\r\n\r\nRecent logs of this reference :"),
              std::string::npos)
        << body;
    const std::string summary = "\r\n\r\nSpace by type :\r\n"
                                "  Other      8 KB  66.7%  1 file\r\n"
                                "  Documents  4 KB  33.3%  1 file\r\n";
    ASSERT_GE(body.size(), summary.size());
    EXPECT_EQ(body.substr(body.size() - summary.size()), summary) << body;
}

TEST(ResultsMailText, OwnersFollowTheTypesWhereTheLogRecordsThem)
{
    TResultsFacts f = Facts(3 * 4096, 0);
    TLogStatistics s;
    s.Files = {3, 30, 3 * 4096};
    s.Families[size_t(TFileFamily::Images)] = {3, 30, 3 * 4096};
    s.HasOwners = true;
    s.Owners[0] = {2, 20, 2 * 4096};
    s.Owners[kOtherIds] = {1, 10, 4096};
    f.Statistics = s;
    const std::vector<std::string> lines = ComposeResultsMail(TOptions(), f, Comma()).Lines;
    const std::vector<std::string> tail = {"",
                                           "Space by type :",
                                           "  Images  12 KB  100.0%  3 files",
                                           "",
                                           "Space by owner :",
                                           "  root      8 KB  66.7%  2 files",
                                           "  (others)  4 KB  33.3%   1 file"};
    ASSERT_GE(lines.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - long(tail.size()), lines.end()), tail);
    // The lines before are the ones a mail without statistics has.
    f.Statistics.reset();
    const std::vector<std::string> plain = ComposeResultsMail(TOptions(), f, Comma()).Lines;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - long(tail.size())), plain);
}

// A directory among the top growers whose name holds line breaks, a lone "." line and header
// lines: the mail's body keeps it on one escaped line, so nothing can be planted in an alert.
TEST_F(ResultsMailSendTest, NamesInTheBodyCannotPlantLines)
{
    const std::string body = AlertsBodyAfterGrowth(
        "x\r\n.\r\nMAIL FROM:<evil@example.com>\r\nBcc: victim@example.com", 90000);
    EXPECT_NE(body.find("  " + (fx.Root / "trees/t/") +
                        "x\\x0D\\x0A.\\x0D\\x0AMAIL FROM:<evil@example.com>\\x0D\\x0ABcc: "
                        "victim@example.com  (was 0 KB, now 92 KB)\r\n"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find("\r\nBcc:"), std::string::npos) << body;
    EXPECT_EQ(body.find("\r\n.\r\n"), std::string::npos) << body;
}
