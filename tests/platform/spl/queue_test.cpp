// Queue names and descriptions as the program stores them, and the folder queue's records.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpi/gpi.h"
#include "platform/spl/spl.h"
#include "platform/spl/spooler.h"

namespace {

using namespace platform;

// Checks the naming, text and option rules beneath the spooler on plain values, then the queue
// calls built on them, mostly without printing anything. The folder tests first set the
// process-wide configuration and then use the usual pair of calls, one to learn the size and one
// to fetch. The closing test lists a printer that cannot be reached and follows which calls still
// succeed. Expected results show how clamping, defaults and refusals are told apart.
TEST(QueueNames, AliasesAreShortUniqueAndStable) {
    struct Case {
        std::vector<std::string> destinations;
        std::vector<std::string> aliases;
    };
    // When a shortened name is taken, its end gives way to a number within nine characters:
    // Office_La becomes Office_~2. A name left with no usable character becomes QUEUE, and QUEUE~2
    // fits without cutting.
    const Case cases[] = {
        {{"Laser"}, {"Laser"}},
        {{"Office_Laser_Second_Floor", "Office_Laser_Third_Floor"}, {"Office_La", "Office_~2"}},
        {{"my printer@home"}, {"myprinter"}},
        {{"@@@", "!!!"}, {"QUEUE", "QUEUE~2"}},
        {{"abcdefghij", "abcdefghik", "abcdefghil"}, {"abcdefghi", "abcdefg~2", "abcdefg~3"}},
    };
    for (const Case& c : cases) {
        std::vector<spl::Queue> queues;
        for (const std::string& d : c.destinations) {
            queues.emplace_back();
            queues.back().destination = d;
        }
        // Aliases are assigned in list order, so the first of several clashing names keeps the
        // plain form.
        spl::AssignAliases(&queues);
        for (size_t i = 0; i < queues.size(); ++i) {
            EXPECT_EQ(queues[i].alias, c.aliases[i]) << c.destinations[i];
            EXPECT_LE(queues[i].alias.size(), 9u);
        }
    }
}

TEST(QueueNames, DescriptionsBecomeLatin1WithinTheField) {
    // The two bytes C3 A9 are one UTF-8 character, U+00E9, and become the single byte E9.
    EXPECT_EQ(spl::ToLatin1("Caf\xC3\xA9 printer", 63), "Caf\xE9 printer");
    EXPECT_EQ(spl::ToLatin1("\xE2\x82\xAC office", 63), "? office");  // the euro is not Latin-1
    // Control characters vanish without a question mark, which is kept for characters that cannot
    // be shown.
    EXPECT_EQ(spl::ToLatin1("tab\there\x01", 63), "tabhere");
    EXPECT_EQ(spl::ToLatin1(std::string(100, 'x'), 63).size(), 63u);
    EXPECT_EQ(spl::ToLatin1("cut \xC3", 63), "cut ?");  // a sequence cut short
}

class FolderQueueRecords : public ::testing::Test {
  protected:
    // The configuration outlives a test, so the folder queue is set anew before each one.
    void SetUp() override {
        SpoolerConfiguration configuration;
        configuration.kind = SpoolerConfiguration::Kind::Folder;
        configuration.folder = ::testing::TempDir() + "tn-folder-records";
        ConfigureSpooler(configuration);
    }
};

TEST_F(FolderQueueRecords, DefaultQueueAndRecordsNameTheFolderQueue) {
    char text[260];
    // The result counts the semicolon but not the terminating zero, so a buffer needs 8 bytes.
    EXPECT_EQ(QueryDefaultQueueText(text, sizeof text), 7);
    EXPECT_STREQ(text, "FOLDER;");
    EXPECT_EQ(QueryDefaultQueueText(text, 7), 0);  // no room for the terminating zero

    // The counts start at 9 so that a call leaving them untouched would be noticed.
    uint32_t returned = 9, total = 9, needed = 0;
    EXPECT_EQ(SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed), SPL_BUFFER_TOO_SMALL);
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(needed, sizeof(PRQINFO3));
    PRQINFO3 record;
    ASSERT_EQ(SplEnumQueue(nullptr, 3, &record, sizeof record, &returned, &total, &needed), SPL_NO_ERROR);
    EXPECT_STREQ(record.pszName, "FOLDER");
    EXPECT_STREQ(record.pszDriverName, "FOLDER.Raster");
    EXPECT_STREQ(record.pszPrinters, "FOLDER");
    // Only the first seven characters are compared; the rest of the comment is left open.
    EXPECT_EQ(std::strncmp(record.pszComment, "Folder ", 7), 0);

    EXPECT_EQ(SplQueryQueue(nullptr, "FOLDER", 3, nullptr, 0, &needed), SPL_BUFFER_TOO_SMALL);
    EXPECT_EQ(SplQueryQueue(nullptr, "FOLDER", 3, &record, sizeof record, &needed), SPL_NO_ERROR);
    // The buffer is large enough here, so the refusal is due to the name alone; the next call does
    // the same for the level.
    EXPECT_EQ(SplQueryQueue(nullptr, "OTHER", 3, &record, sizeof record, &needed), SPL_QUEUE_NOT_FOUND);
    EXPECT_EQ(SplQueryQueue(nullptr, "FOLDER", 1, &record, sizeof record, &needed), SPL_INVALID_LEVEL);
    EXPECT_EQ(SplEnumQueue("\\\\server", 3, &record, sizeof record, &returned, &total, &needed),
              SPL_INVALID_PARAMETER);
}

TEST_F(FolderQueueRecords, JobPropertiesTakeThePresetHeaderOnly) {
    // Without a structure the call returns the size to allocate, but only for a queue that exists.
    EXPECT_EQ(PostDeviceModes(nullptr, "FOLDER", "Raster", "FOLDER", DPDM_QUERYJOBPROP),
              static_cast<int32_t>(sizeof(DRIVDATA)));
    EXPECT_EQ(PostDeviceModes(nullptr, "FOLDER", "Raster", "NOSUCH", DPDM_QUERYJOBPROP), DPDM_ERROR);
    DRIVDATA props{};
    // The structure is still all zero, and a cb of 0 is refused; setting cb to 44 is enough for
    // the call below to accept it.
    EXPECT_EQ(PostDeviceModes(&props, "FOLDER", "Raster", "FOLDER", DPDM_QUERYJOBPROP), DPDM_ERROR);
    props.cb = 44;
    std::strcpy(props.szDeviceName, "Raster");
    ASSERT_EQ(PostDeviceModes(&props, "FOLDER", "Raster", "FOLDER", DPDM_QUERYJOBPROP), DEV_OK);
    // On success cb is raised to the full size, which marks the rest of the structure as filled
    // in.
    EXPECT_EQ(props.cb, static_cast<int32_t>(sizeof(DRIVDATA)));
    EXPECT_EQ(props.lVersion, kJobPropertiesVersion);
    EXPECT_STREQ(props.szDeviceName, "Raster");
    EXPECT_EQ(props.optionsLength, 0u);
    // No dialog of its own: the properties stay as they are.
    EXPECT_EQ(PostDeviceModes(&props, "FOLDER", "Raster", "FOLDER", DPDM_POSTJOBPROP), DPDM_NONE);
    EXPECT_EQ(props.cb, static_cast<int32_t>(sizeof(DRIVDATA)));
}

TEST(JobOptions, UnsoundPropertiesAreIgnored) {
    DRIVDATA props{};
    props.cb = sizeof props;
    props.lVersion = kJobPropertiesVersion;
    std::strcpy(props.options, "media=iso_a4_210x297mm");
    // The length of the text without its zero: 6 characters for media= and 16 for the value.
    props.optionsLength = 22;
    EXPECT_EQ(spl::JobOptionsOf(&props), "media=iso_a4_210x297mm");
    DRIVDATA longer = props;
    // A length equal to the capacity would leave no place for the terminating zero, so the options
    // count as empty.
    longer.optionsLength = kJobOptionsCapacity;  // past the options
    EXPECT_EQ(spl::JobOptionsOf(&longer), "");
    DRIVDATA unterminated = props;
    // Position 5 holds the equals sign, not a zero, so length and text disagree.
    unterminated.optionsLength = 5;  // no zero where the length ends
    EXPECT_EQ(spl::JobOptionsOf(&unterminated), "");
    DRIVDATA preset = props;
    // With this cb the structure does not claim to contain options, so they are not read although
    // the bytes are present.
    preset.cb = 44;
    EXPECT_EQ(spl::JobOptionsOf(&preset), "");
    EXPECT_EQ(spl::JobOptionsOf(nullptr), "");
}

TEST(JobSettings, CopiesAndPriorityComeFromTheOpenItems) {
    struct Case {
        const char* copies;
        const char* priority;
        int32_t count;
        int32_t expectCopies, expectPriority;
    };
    // Copies are held within 1 to 99 and priority within 1 to 100, while unreadable or absent
    // items give 1 and 50. A count of 4 hides both items; a count of 7 shows the copies but not
    // the priority, so PRTY=20 still gives 50. COP= is also found after other words.
    const Case cases[] = {
        {"COP=3", "PRTY=70", 8, 3, 70},       {"COP=0", "PRTY=0", 8, 1, 1},
        {"COP=250", "PRTY=500", 8, 99, 100},  {"COP=x", "", 8, 1, 50},
        {nullptr, nullptr, 8, 1, 50},         {"COP=4", "PRTY=9", 4, 1, 50},
        {"XYZ COP=12", "PRTY=20", 7, 12, 50},
    };
    for (const Case& c : cases) {
        const DEVOPENSTRUC open{"Q", "D", nullptr, "PM_Q_RAW", nullptr, nullptr, c.copies, c.priority};
        // The count is passed separately because the structure does not record how many of its
        // items are valid.
        const spl::JobSettings settings = spl::ReadJobSettings(open, c.count);
        EXPECT_EQ(settings.copies, c.expectCopies) << (c.copies ? c.copies : "null");
        EXPECT_EQ(settings.priority, c.expectPriority) << (c.priority ? c.priority : "null");
    }
}

}  // namespace

namespace {

// A printer that does not answer: nothing is reported done that was not, and nothing hangs.
TEST(UnreachablePrinter, JobsFailAtTheirEndAndPagesAtTheirStart) {
    SpoolerConfiguration configuration;
    // Leaves the unreachable printer as the only destination, so no real one can answer in its
    // place.
    configuration.systemDestinations = false;
    configuration.printers = {{"gone", "ipp://localhost:1/ipp/print"}};
    ConfigureSpooler(configuration);

    const DEVOPENSTRUC raw{"gone", "IPP.gone", nullptr, "PM_Q_RAW"};
    const HSPL job = SplQmOpen("*", 4, &raw);
    ASSERT_NE(job, 0u);  // the queue is known; the printer is only reached when the job is sent
    ASSERT_TRUE(SplQmStartDoc(job, "lost"));
    ASSERT_TRUE(SplQmWrite(job, 5, "%!PS\n"));
    // The write only collected bytes; ending the document is what sends them, so this is where the
    // failure must be reported.
    EXPECT_FALSE(SplQmEndDoc(job));
    // The handle is still released after the failed send, so the program does not have to abort
    // it.
    EXPECT_TRUE(SplQmClose(job));

    const DEVOPENSTRUC drawn{"gone", "IPP.gone", nullptr, "PM_Q_STD"};
    EXPECT_EQ(OpenDC(OD_QUEUED, "*", 4, &drawn), 0u);  // no geometry without the printer
    DRIVDATA props{};
    props.cb = 44;
    // The query succeeds without the printer, with empty options, so a missing answer does not
    // stop the program from getting a usable structure.
    EXPECT_EQ(PostDeviceModes(&props, "IPP", "gone", "gone", DPDM_QUERYJOBPROP), DEV_OK);
    EXPECT_EQ(props.optionsLength, 0u) << "no defaults to be had";
}

}  // namespace
