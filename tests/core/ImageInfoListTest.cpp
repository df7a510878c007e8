#include "core/ImageInfoList.h"

#include "CoreTestSupport.h"
#include "core/PropertyCatalog.h"
#include "imaging/TestSupport.h"
#include "imaging/Builders.h"
#include "imaging/PixelBuilders.h"

#include <gtest/gtest.h>

#include "platform/imaging/Image_p.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovrel::core {
namespace {

using test::Bytes;
namespace fx = imaging::fixtures;
namespace px = imaging::pixelfixtures;

using State = TVekProgressState;

struct TStep {
    State Kind;
    std::int32_t Position;
    friend bool operator==(const TStep&, const TStep&) = default;
};

std::ostream& operator<<(std::ostream& out, const TStep& step)
{
    return out << '(' << static_cast<int>(step.Kind) << ' ' << step.Position << ')';
}

// Records every change of a progress; optionally cancels when a position is reached.
class TProgressRecorder {
public:
    void Changed(TVekProgress* progress)
    {
        Steps.push_back({progress->GetState(), progress->GetPosition()});
        Max = progress->GetMax();
        if (progress->GetState() == State::psRunning && progress->GetPosition() == CancelAt)
            progress->Cancel();
    }
    std::vector<TStep> Steps;
    std::int32_t Max = -1;
    std::int32_t CancelAt = -1;
};

std::vector<std::string> NamesOf(const TEXIFImageInfoList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(toolkit::ExtractFileName(list.GetItem(i)->GetFileName()));
    return names;
}

// A folder of images among things that are not: a text file, a damaged image, a folder named like an
// image (holding one), and a FIFO, which must never be opened (that would block).
class LoadFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written out of name order, so that the order of the list is the search's, not the disk's.
        FFolder.Write("c.jpg", fx::JpegBytes().Frame(8, 8).Build());
        FFolder.Write("a.jpg", px::EncodeJpeg(4, 4, [](std::uint32_t, std::uint32_t) { return 0x336699u; }));
        FFolder.Write("b.png", px::SmallRgbPng().Pixels(px::SmallRgbPixels(), 6).End().Build());
        FFolder.Write(".hidden.jpg", fx::JpegBytes().Frame(8, 8).Build());
        FFolder.WriteText("notes.txt", "not an image");
        FFolder.WriteText("broken.jpg", "\xFF\xD8 damaged");
        std::filesystem::create_directory(FFolder.File("sub.jpg"));
        FFolder.Write("sub.jpg/inner.jpg", fx::JpegBytes().Frame(8, 8).Build());
        ASSERT_EQ(::mkfifo(FFolder.File("pipe.jpg").c_str(), 0600), 0);
    }

    std::vector<std::string> AllMask{"*.*"};
    test::TTempFolder FFolder;
    const std::vector<std::string> FReadable{".hidden.jpg", "a.jpg", "b.png", "c.jpg"};
    static constexpr std::int32_t MatchCount = 6;  // every regular file, the text and the damaged one included
};

TEST_F(LoadFolder, KeepsTheReadableImagesInNameOrderWithOrWithoutTrailingSlash)
{
    TEXIFImageInfoList list;
    for (const std::string& folder : {FFolder.Path(), FFolder.Path() + "/"}) {
        SCOPED_TRACE(folder);
        list.LoadFolder(folder, AllMask, nullptr);
        EXPECT_EQ(NamesOf(list), FReadable);
        for (int i = 0; i < list.GetCount(); ++i) {
            const TVekImageInfo& info = *list.GetItem(i);
            EXPECT_EQ(info.GetLoadStatus(), imaging::Status::Ok);
            // Each image has its own file's size, as the search measured it.
            EXPECT_EQ(info.GetFileSize(), static_cast<std::int64_t>(std::filesystem::file_size(info.GetFileName())));
        }
        EXPECT_EQ(list.GetItem(0)->GetFileName(), FFolder.File(".hidden.jpg"));
    }
}

TEST_F(LoadFolder, MasksAreSearchedInArrayOrderAndStarDotStarMatchesNamesWithoutADot)
{
    FFolder.Write("noextension", fx::JpegBytes().Frame(8, 8).Build());
    TEXIFImageInfoList list;
    const std::vector<std::string> masks{"*.png", "*.jpg"};
    list.LoadFolder(FFolder.Path(), masks, nullptr);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"b.png", ".hidden.jpg", "a.jpg", "c.jpg"}));

    list.LoadFolder(FFolder.Path(), AllMask, nullptr);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{".hidden.jpg", "a.jpg", "b.png", "c.jpg", "noextension"}));
}

TEST_F(LoadFolder, ReplacesTheListAndAMissingFolderEmptiesIt)
{
    TEXIFImageInfoList list;
    list.LoadFolder(FFolder.Path(), AllMask, nullptr);
    ASSERT_EQ(list.GetCount(), 4);
    list.LoadFolder(FFolder.File("sub.jpg"), AllMask, nullptr);
    EXPECT_EQ(NamesOf(list), std::vector<std::string>{"inner.jpg"});
    list.LoadFolder(FFolder.File("absent"), AllMask, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(LoadFolder, ReportsOneStepPerFileThenFinishes)
{
    TProgressRecorder recorder;
    TVekProgress progress;
    progress.SetOnChange(TVekProgressEvent(&recorder, &TProgressRecorder::Changed));
    TEXIFImageInfoList list;
    list.LoadFolder(FFolder.Path(), AllMask, &progress);

    std::vector<TStep> expected{{State::psStarted, 0}};
    for (std::int32_t i = 1; i <= MatchCount; ++i)
        expected.push_back({State::psRunning, i});
    expected.push_back({State::psFinished, MatchCount});
    EXPECT_EQ(recorder.Steps, expected);
    EXPECT_EQ(recorder.Max, MatchCount);
    EXPECT_EQ(progress.GetMin(), 0);
    EXPECT_EQ(NamesOf(list), FReadable);
}

TEST_F(LoadFolder, CancelFromTheProgressHandlerStopsAfterThatImage)
{
    TProgressRecorder recorder;
    recorder.CancelAt = 3;
    TVekProgress progress;
    progress.SetOnChange(TVekProgressEvent(&recorder, &TProgressRecorder::Changed));
    TEXIFImageInfoList list;
    list.LoadFolder(FFolder.Path(), AllMask, &progress);

    const std::vector<TStep> expected{{State::psStarted, 0},
                                      {State::psRunning, 1},
                                      {State::psRunning, 2},
                                      {State::psRunning, 3},
                                      {State::psCancelled, 3}};
    EXPECT_EQ(recorder.Steps, expected);
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{".hidden.jpg", "a.jpg", "b.png"}));

    // The cancel left behind does not stop the next read: it is finished first.
    recorder.Steps.clear();
    recorder.CancelAt = -1;
    list.LoadFolder(FFolder.Path(), AllMask, &progress);
    ASSERT_GE(recorder.Steps.size(), 3u);
    EXPECT_EQ(recorder.Steps[0], (TStep{State::psFinished, 3}));
    EXPECT_EQ(recorder.Steps[1], (TStep{State::psStarted, 0}));
    EXPECT_EQ(recorder.Steps.back(), (TStep{State::psFinished, MatchCount}));
    EXPECT_EQ(NamesOf(list), FReadable);
}

// Reads of a folder with every file's mask through a progress whose changes are recorded.
struct TRecordedRead {
    TRecordedRead() { Progress.SetOnChange(TVekProgressEvent(&Recorder, &TProgressRecorder::Changed)); }
    void Load(const std::string& folder) { List.LoadFolder(folder, Masks, &Progress); }

    TProgressRecorder Recorder;
    TVekProgress Progress;
    TEXIFImageInfoList List;
    const std::vector<std::string> Masks{"*.*"};
};

TEST(LoadFolderEmpty, NeitherStartsNorFinishesTheProgress)
{
    test::TTempFolder folder;
    TRecordedRead read;
    read.Load(folder.Path());
    EXPECT_TRUE(read.Recorder.Steps.empty());
    EXPECT_EQ(read.Progress.GetState(), State::psIdle);

    read.Progress.Cancel();
    read.Recorder.Steps.clear();
    read.Load(folder.Path());
    EXPECT_EQ(read.Recorder.Steps, (std::vector<TStep>{{State::psFinished, 0}}));
}

// The write end of the pipe through which a saving child says that its temporary file is there.
int SavingChildSignal = -1;

// Runs in the child as its save reaches the temporary file: says so, then waits to be killed there.
void StopAtTheTemporary(const std::string&)
{
    const char byte = 1;
    (void)!::write(SavingChildSignal, &byte, 1);
    for (;;)
        ::pause();
}

TEST(KilledSave, LeavesATemporaryThatTheFolderReadSkipsAndTheNextSaveRemoves)
{
    constexpr std::uint32_t TagArtist = 315;
    test::TTempFolder folder;
    const Bytes original =
        fx::JpegBytes().Exif(fx::TiffBytes().Ascii(fx::Dir::Ifd0, TagArtist, "Before").Build()).Frame(8, 8).Build();
    const std::string photo = folder.Write("photo.jpg", original);
    const std::string temporary = photo + ".ExifTemp";

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        SavingChildSignal = pipeFds[1];
        imaging::detail::SetTemporaryWrittenHook(StopAtTheTemporary);
        TVekImageInfo info(photo);
        info.SetPropertyText(TagArtist, "Killed");
        (void)info.SaveToFile();
        ::_exit(1);  // the save went by the temporary without stopping
    }
    ::close(pipeFds[1]);
    char byte = 0;
    const ssize_t got = ::read(pipeFds[0], &byte, 1);  // the temporary is there, or the child ended
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the child never reached its temporary file";
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::is_regular_file(temporary));
    std::ifstream in(photo, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), original);

    // The temporary decodes as a JPEG, but it is no photo of the folder.
    TRecordedRead read;
    read.Load(folder.Path());
    EXPECT_EQ(NamesOf(read.List), std::vector<std::string>{"photo.jpg"});
    EXPECT_EQ(read.Recorder.Max, 1);
    read.List.LoadFolder(folder.Path(), read.Masks, nullptr);
    EXPECT_EQ(NamesOf(read.List), std::vector<std::string>{"photo.jpg"});

    TVekImageInfo info(photo);
    info.SetPropertyText(TagArtist, "After");
    ASSERT_TRUE(info.SaveToFile());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"photo.jpg"});
    EXPECT_EQ(TVekImageInfo(photo).GetPropertyText(TagArtist), "After");
}

// A folder of 60 files read with several threads: camera JPEGs of different sizes and byte orders (maker notes
// and thumbnails left in their files), among them damaged ones, text files and a PNG.
class LoadFolderThreads : public ::testing::TestWithParam<unsigned> {
protected:
    static constexpr int FileCount = 60;

    // Each of its own size, byte order, artist and maker note.
    static Bytes CameraJpeg(int number)
    {
        fx::TiffBytes exif = fx::CameraExif(number % 2 == 0, 100 + 97 * static_cast<std::size_t>(number));
        exif.Ascii(fx::Dir::Ifd0, 315, NameOf(number));
        const Bytes block = exif.Build();
        fx::JpegBytes jpeg;
        jpeg.Exif(block).Frame(static_cast<std::uint16_t>(8 + number), 8);
        return jpeg.Build();
    }

    // The files sort by their number.
    static std::string NameOf(int number)
    {
        char name[8];
        std::snprintf(name, sizeof name, "f%02d", number);
        return name;
    }

    static void SetUpTestSuite()
    {
        Folder = std::make_unique<test::TTempFolder>();
        for (int i = 0; i < FileCount; ++i) {
            const std::string name = NameOf(i);
            if (i % 7 == 3) {
                Folder->WriteText(name + ".txt", "not an image");
            } else if (i % 11 == 5) {
                Folder->WriteText(name + ".jpg", "\xFF\xD8 damaged");
            } else if (i == 20) {
                Folder->Write(name + ".png", px::SmallRgbPng().Pixels(px::SmallRgbPixels(), 6).End().Build());
            } else {
                Folder->Write(name + ".jpg", CameraJpeg(i));
            }
        }
    }
    static void TearDownTestSuite() { Folder.reset(); }

    // The names and every catalogue text of the listed images, and the progress steps, of a read.
    struct TRead {
        std::vector<std::string> Names;
        std::vector<std::string> Texts;
        std::vector<TStep> Steps;
    };
    static TRead Read(unsigned threads, std::int32_t cancelAt = -1)
    {
        TRecordedRead recorded;
        recorded.Recorder.CancelAt = cancelAt;
        recorded.List.SetReaderThreads(threads);
        recorded.Load(Folder->Path());
        TRead read{NamesOf(recorded.List), {}, recorded.Recorder.Steps};
        for (int i = 0; i < recorded.List.GetCount(); ++i)
            for (const TEXIFPropertyInfo& row : DefaultEXIFProperties())
                read.Texts.push_back(recorded.List.GetItem(i)->GetPropertyText(row.Id));
        return read;
    }

    static inline std::unique_ptr<test::TTempFolder> Folder;
};

TEST_P(LoadFolderThreads, GivesTheImagesTextsAndStepsOfAReadOnOneThread)
{
    test::TPinnedSettings settings;
    const TRead one = Read(1);
    ASSERT_EQ(one.Steps.size(), FileCount + 2u);
    ASSERT_EQ(one.Names.size(), 47u);  // without 9 text files and 4 damaged JPEGs
    const TRead many = Read(GetParam());
    EXPECT_EQ(many.Names, one.Names);
    EXPECT_EQ(many.Texts, one.Texts);
    EXPECT_EQ(many.Steps, one.Steps);
}

TEST_P(LoadFolderThreads, ACancelKeepsTheImagesBeforeItAndTheNextReadIsWhole)
{
    const TRead whole = Read(1);
    for (const std::int32_t cancelAt : {1, 2, 17, FileCount - 1}) {
        SCOPED_TRACE(cancelAt);
        const TRead cancelled = Read(GetParam(), cancelAt);
        ASSERT_EQ(cancelled.Steps.size(), cancelAt + 2u);
        EXPECT_EQ(cancelled.Steps.back(), (TStep{State::psCancelled, cancelAt}));
        std::vector<std::string> before;
        for (const std::string& name : whole.Names)
            if (name < NameOf(cancelAt))
                before.push_back(name);
        EXPECT_EQ(cancelled.Names, before);
    }
    EXPECT_EQ(Read(GetParam()).Names, whole.Names);
}

TEST_P(LoadFolderThreads, AnExceptionFromTheProgressHandlerLeavesNoReadBehind)
{
    TVekProgress progress;
    struct TThrower {
        void Changed(TVekProgress* progress)
        {
            if (progress->GetPosition() == 5)
                throw toolkit::EInvalidOperation("stop");
        }
    } thrower;
    progress.SetOnChange(TVekProgressEvent(&thrower, &TThrower::Changed));
    auto list = std::make_unique<TEXIFImageInfoList>();
    list->SetReaderThreads(GetParam());
    const std::vector<std::string> masks{"*.*"};
    EXPECT_THROW(list->LoadFolder(Folder->Path(), masks, &progress), toolkit::EInvalidOperation);
    list.reset();  // a worker still running would write into freed memory
    EXPECT_EQ(Read(GetParam()).Names.size(), 47u);
}

// The program may end by std::exit from inside a progress handler (Qt does so when the display goes away): the
// workers must be stopped before the statics they read are destroyed, which follows the exit handlers.
TEST_P(LoadFolderThreads, AnExitFromTheProgressHandlerStopsTheWorkersBeforeTheStaticsGo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whose exit handlers are this test's
    static std::size_t threadsBefore = 0;
    static const auto threadCount = [] {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                      std::filesystem::directory_iterator{}));
    };
    const auto readAndExit = [this] {
        std::thread([] {}).join();  // a sanitizer starts its own thread with the first one made
        threadsBefore = threadCount();
        // Registered before the read registers its own, so it runs after that one.
        std::atexit([] {
            if (threadCount() != threadsBefore)
                std::_Exit(99);
        });
        TVekProgress progress;
        struct TExit {
            void Changed(TVekProgress* progress)
            {
                if (progress->GetPosition() == 1)
                    std::exit(3);
            }
        } exiter;
        progress.SetOnChange(TVekProgressEvent(&exiter, &TExit::Changed));
        TEXIFImageInfoList list;
        list.SetReaderThreads(GetParam());
        const std::vector<std::string> masks{"*.*"};
        list.LoadFolder(Folder->Path(), masks, &progress);
        std::_Exit(98);
    };
    EXPECT_EXIT(readAndExit(), ::testing::ExitedWithCode(3), "");
}

INSTANTIATE_TEST_SUITE_P(Threads, LoadFolderThreads, ::testing::Values(2u, 8u, 0u), [](const auto& info) {
    return info.param == 0 ? std::string("OnePerProcessor") : std::to_string(info.param) + "Threads";
});

TEST(ImageInfoList, OwnsItsItemsAndChecksIndices)
{
    TEXIFImageInfoList list;
    list.Add(test::MakeInfo({}, "/x/one.jpg"));
    list.Add(test::MakeInfo({}, "/x/two.jpg"));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(1)->GetFileName(), "/x/two.jpg");
    EXPECT_THROW((void)list.GetItem(2), toolkit::EListError);
    EXPECT_THROW((void)list.GetItem(-1), toolkit::EListError);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(Progress, FollowsItsStates)
{
    TProgressRecorder recorder;
    TVekProgress progress;
    EXPECT_EQ(progress.GetState(), State::psIdle);
    progress.SetPosition(5);  // no handler yet: nothing to call, the state still changes
    EXPECT_EQ(progress.GetState(), State::psRunning);
    progress.SetOnChange(TVekProgressEvent(&recorder, &TProgressRecorder::Changed));

    progress.Start(10, 20);
    EXPECT_EQ(progress.GetMin(), 10);
    EXPECT_EQ(progress.GetMax(), 20);
    progress.SetPosition(12);
    progress.Finish();
    progress.SetPosition(15);  // ignored once finished
    progress.Cancel();
    progress.SetPosition(16);  // ignored once cancelled
    progress.Start(0, 1);
    const std::vector<TStep> expected{{State::psStarted, 10},
                                      {State::psRunning, 12},
                                      {State::psFinished, 12},
                                      {State::psCancelled, 12},
                                      {State::psStarted, 0}};
    EXPECT_EQ(recorder.Steps, expected);
    EXPECT_FALSE(progress.IsCancelled());
}

}  // namespace
}  // namespace ovrel::core
