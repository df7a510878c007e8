/*
 * Provides the process-wide UI services (clock, timer waits, exception reporting, screens, sound,
 * message boxes, file and colour dialogs, opening files, help, clipboard) with Qt- or
 * system-backed defaults, plus recording and scripted doubles that keep what they were asked in
 * public lists. Each service lives in a function-local static Slot typed with its interface and
 * default class, and a getter/setter pair forwards to that slot, so callers reach whichever
 * implementation is installed. Qt-backed defaults check for a running application object first and
 * fall back to neutral answers without one. QtFileFilter turns pipe-separated filter strings into
 * Qt's form for the file dialog.
 */
#include "platform/ui/Services.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Services_p.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace ovrel::ui {
namespace {

class SystemClock final : public IClock {
public:
    // Whole days come from the date difference and the fraction from milliseconds since midnight;
    // e.g. noon on 1899-12-31 gives 1 + 43,200,000 / 86,400,000 = 1.5.
    double Now() override
    {
        // Local wall time as days since 1899-12-30.
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
        const qint64 days = epoch.date().daysTo(now.date());
        return static_cast<double>(days) + now.time().msecsSinceStartOfDay() / 86'400'000.0;
    }
    std::uint64_t TickCount() override
    {
        using namespace std::chrono;
        // The steady clock never goes backwards, so tick differences stay valid if the wall clock
        // is changed.
        return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    std::int64_t PerformanceCounter() override
    {
        using namespace std::chrono;
        return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t PerformanceFrequency() override { return 1'000'000'000; }
};

class QtTimerDriver final : public ITimerDriver {
public:
    void Wait(std::optional<std::uint64_t> msUntilDue) override
    {
        // Without an application object there is no event loop to block in, so the wait returns at
        // once.
        if (QCoreApplication::instance() == nullptr)
            return;
        // The single-shot timer only wakes the event loop; our queue generates WM_TIMER from the clock.
        QTimer wake;
        wake.setSingleShot(true);
        if (msUntilDue) {
            // The delay is capped at 2^30 ms so the cast to int cannot overflow. With no due time
            // no timer starts, and processEvents blocks until some other event arrives.
            wake.start(static_cast<int>(std::min<std::uint64_t>(*msUntilDue, 1u << 30)));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void TimerChanged(HWND, std::uintptr_t, UINT) override {}
};

class StderrExceptionHandler final : public IExceptionHandler {
public:
    void Report(std::exception_ptr exception) noexcept override
    {
        try {
            // A null exception_ptr is not rethrown, so nothing is printed for it.
            if (exception)
                std::rethrow_exception(exception);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Unhandled exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "Unhandled exception\n");
        }
    }
};

// Right and bottom are left+width and top+height, an exclusive edge: QRect(10, 20, 100, 50)
// becomes RECT{10, 20, 110, 70}.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

class QtScreens final : public IScreens {
public:
    std::vector<MonitorRects> Monitors() override
    {
        std::vector<MonitorRects> result;
        // The primary screen goes first and is the only entry flagged true; the others follow in
        // Qt's order.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            QScreen* primary = QGuiApplication::primaryScreen();
            if (primary != nullptr)
                result.push_back({ToRect(primary->geometry()), ToRect(primary->availableGeometry()), true});
            for (QScreen* screen : QGuiApplication::screens()) {
                if (screen != primary)
                    result.push_back({ToRect(screen->geometry()), ToRect(screen->availableGeometry()), false});
            }
        }
        // Without a GUI application or any screen, callers still get one 1024x768 primary monitor
        // rather than an empty list.
        if (result.empty())
            result.push_back({RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}, true});
        return result;
    }
};

class QtSound final : public ISound {
public:
    // Sounds by alias are not played, so this always reports failure.
    bool Play(const std::string&, DWORD) override { return false; }
    void Beep(UINT) override
    {
        // Beeping needs a widgets QApplication; under a plain core or GUI application it does
        // nothing.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
            QApplication::beep();
    }
};

class QtPrompter final : public IPrompter {
public:
    int MessageBox(const std::string& text, const std::string& caption, UINT flags) override
    {
        QMessageBox box;
        box.setText(QString::fromStdString(text));
        box.setWindowTitle(QString::fromStdString(caption));
        switch (flags & MB_ICONMASK) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        // Button types other than the three listed, MB_OK included, get a single OK button.
        switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        const int type = static_cast<int>(flags & MB_TYPEMASK);
        switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Ok: return IDOK;
        default:
            // Closed without a button: never an answer that lets an action go ahead.
            if (type == MB_YESNO)
                return IDNO;
            // For example MB_YESNO closed gives IDNO, MB_OK gives IDOK, and MB_OKCANCEL or
            // MB_YESNOCANCEL give IDCANCEL.
            return type == MB_OK ? IDOK : IDCANCEL;
        }
    }
};

class QtFileDialogs final : public IFileDialogs {
public:
    std::optional<std::string> Run(const FileDialogRequest& request) override
    {
        // The filter is converted from the pipe-separated form with QtFileFilter before the dialog
        // sees it.
        QFileDialog dialog(nullptr, QString::fromStdString(request.Title), QString::fromStdString(request.InitialDir),
                           QString::fromStdString(QtFileFilter(request.Filter)));
        dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving accepts any name, new or not; opening only accepts a file that already exists.
        dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
        if (!request.OverwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.FileName.empty())
            dialog.selectFile(QString::fromStdString(request.FileName));
        // Cancelling, or accepting with nothing selected, yields nullopt; otherwise only the first
        // selected file is returned.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    }
};

class DesktopOpener final : public IOpener {
public:
    bool Open(const std::string& fileOrUrl) override
    {
        const QString text = QString::fromStdString(fileOrUrl);
        const QUrl url = QDir::isAbsolutePath(text) || !text.contains(QStringLiteral("://")) ? QUrl::fromLocalFile(text)
                                                                                             : QUrl(text);
        return QDesktopServices::openUrl(url);
    }
};

class DesktopHelp final : public IHelp {
public:
    bool Show(const std::string& helpFile, UINT command, std::uintptr_t) override
    {
        // HELP_QUIT has nothing to close here and reports success without opening anything.
        if (command == HELP_QUIT)
            return true;
        // Goes through the installed opener, not DesktopOpener directly, so a replaced opener also
        // receives help requests; the extra data argument is ignored.
        return Opener().Open(helpFile);
    }
};

class QtClipboard final : public IClipboard {
public:
    bool HasText() override
    {
        QClipboard* clipboard = Board();
        // No GUI application means no clipboard, so HasText is false and Text is empty.
        return clipboard != nullptr && !clipboard->text().isEmpty();
    }
    std::string Text() override
    {
        QClipboard* clipboard = Board();
        return clipboard != nullptr ? clipboard->text().toStdString() : std::string();
    }

private:
    static QClipboard* Board()
    {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::clipboard()
                                                                                       : nullptr;
    }
};

class QtColorDialogs final : public IColorDialogs {
public:
    std::optional<COLORREF> PickColor(COLORREF initial) override
    {
        // COLORREF holds red in the low byte, then green, then blue: 0x00336699 opens the dialog
        // at red 0x99, green 0x66, blue 0x33.
        const QColor chosen =
            QColorDialog::getColor(QColor(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                                          static_cast<int>((initial >> 16) & 0xFF)));
        // getColor returns an invalid colour when the dialog is cancelled, which becomes nullopt.
        if (!chosen.isValid())
            return std::nullopt;
        return RGB(chosen.red(), chosen.green(), chosen.blue());
    }
};

// Function-local statics are built on first use, so services work even when called during other
// static initialisation.
Slot<IClipboard, QtClipboard>& ClipboardSlot()
{
    static Slot<IClipboard, QtClipboard> slot;
    return slot;
}
Slot<IColorDialogs, QtColorDialogs>& ColorDialogsSlot()
{
    static Slot<IColorDialogs, QtColorDialogs> slot;
    return slot;
}

Slot<IClock, SystemClock>& ClockSlot()
{
    static Slot<IClock, SystemClock> slot;
    return slot;
}
Slot<ITimerDriver, QtTimerDriver>& TimerSlot()
{
    static Slot<ITimerDriver, QtTimerDriver> slot;
    return slot;
}
Slot<IExceptionHandler, StderrExceptionHandler>& HandlerSlot()
{
    static Slot<IExceptionHandler, StderrExceptionHandler> slot;
    return slot;
}
Slot<IScreens, QtScreens>& ScreensSlot()
{
    static Slot<IScreens, QtScreens> slot;
    return slot;
}
Slot<ISound, QtSound>& SoundSlot()
{
    static Slot<ISound, QtSound> slot;
    return slot;
}
Slot<IPrompter, QtPrompter>& PrompterSlot()
{
    static Slot<IPrompter, QtPrompter> slot;
    return slot;
}
Slot<IFileDialogs, QtFileDialogs>& FileDialogsSlot()
{
    static Slot<IFileDialogs, QtFileDialogs> slot;
    return slot;
}
Slot<IOpener, DesktopOpener>& OpenerSlot()
{
    static Slot<IOpener, DesktopOpener> slot;
    return slot;
}
Slot<IHelp, DesktopHelp>& HelpSlot()
{
    static Slot<IHelp, DesktopHelp> slot;
    return slot;
}

}  // namespace

void FakeTimerDriver::Wait(std::optional<std::uint64_t> msUntilDue)
{
    // The wait is counted before the check, so a throwing call is counted too.
    ++FWaits;
    // With no due time there is nothing to advance the fake clock to, so this is reported as an
    // error instead of returning as if time had passed.
    if (!msUntilDue)
        throw std::logic_error("FakeTimerDriver: waiting with nothing queued and no timer running");
    // Advances the fake clock by exactly the delay given, so whatever was due at that delay is due
    // when the call returns.
    FClock.Advance(*msUntilDue);
}

void FakeTimerDriver::TimerChanged(HWND window, std::uintptr_t id, UINT interval)
{
    // Each call is appended in order, so repeated changes to one timer stay visible as separate
    // entries.
    FChanges.push_back({window, id, interval});
}

void RecordingExceptionHandler::Report(std::exception_ptr exception) noexcept
{
    try {
        try {
            if (exception)
                std::rethrow_exception(exception);
            // A null exception_ptr is recorded as "no exception" so the call itself still shows up
            // in Messages.
            Messages.emplace_back("no exception");
        } catch (const std::exception& e) {
            Messages.emplace_back(e.what());
        } catch (...) {
            Messages.emplace_back("unknown exception");
        }
    } catch (...) {
        // Recording must not throw out of a handler; a failed allocation loses the record.
    }
}

bool RecordingSound::Play(const std::string& alias, DWORD)
{
    // Recorded as "play:" plus the alias, and always reported as played.
    Events.push_back("play:" + alias);
    return true;
}

// Recorded as "beep:" plus the number, e.g. Beep(16) adds "beep:16".
void RecordingSound::Beep(UINT type) { Events.push_back("beep:" + std::to_string(type)); }

int ScriptedPrompter::MessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    // The question is recorded before the answer is taken, so it is kept even when no answer is
    // queued.
    Questions.push_back({text, caption, flags});
    // Answers are used first in, first out; once they run out every box reads as IDOK.
    if (Answers.empty())
        return IDOK;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedFileDialogs::Run(const FileDialogRequest& request)
{
    Requests.push_back(request);
    // An empty answer queue behaves like a cancelled dialog.
    if (Answers.empty())
        return std::nullopt;
    std::optional<std::string> answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::optional<COLORREF> ScriptedColorDialogs::PickColor(COLORREF initial)
{
    Requests.push_back(initial);
    // As with file dialogs, running out of answers acts like cancelling the picker.
    if (Answers.empty())
        return std::nullopt;
    const std::optional<COLORREF> answer = Answers.front();
    Answers.pop_front();
    return answer;
}

bool RecordingOpener::Open(const std::string& fileOrUrl)
{
    Opened.push_back(fileOrUrl);
    // Returns the configured Result for every call, whatever was opened.
    return Result;
}

bool RecordingHelp::Show(const std::string& helpFile, UINT command, std::uintptr_t data)
{
    // Every command is recorded, HELP_QUIT included, and always succeeds.
    Requests.push_back({helpFile, command, data});
    return true;
}

// Each getter/setter pair below forwards to its slot, so the result of a setter is whatever that
// slot's Set returns.
IClock& Clock() { return ClockSlot().Get(); }
IClock* SetClock(IClock* clock) { return ClockSlot().Set(clock); }
ITimerDriver& TimerDriver() { return TimerSlot().Get(); }
ITimerDriver* SetTimerDriver(ITimerDriver* driver) { return TimerSlot().Set(driver); }
IExceptionHandler& ExceptionHandler() { return HandlerSlot().Get(); }
IExceptionHandler* SetExceptionHandler(IExceptionHandler* handler) { return HandlerSlot().Set(handler); }
void FixedScreens::SetMonitors(std::vector<MonitorRects> monitors)
{
    // The list is replaced before notifying, so anything reacting to the change already reads the
    // new monitors.
    FMonitors = std::move(monitors);
    NotifyDisplayChange();
}

IScreens& Screens() { return ScreensSlot().Get(); }
IScreens* SetScreens(IScreens* screens) { return ScreensSlot().Set(screens); }
ISound& Sound() { return SoundSlot().Get(); }
ISound* SetSound(ISound* sound) { return SoundSlot().Set(sound); }
IPrompter& Prompter() { return PrompterSlot().Get(); }
IPrompter* SetPrompter(IPrompter* prompter) { return PrompterSlot().Set(prompter); }

IFileDialogs& FileDialogs() { return FileDialogsSlot().Get(); }
IFileDialogs* SetFileDialogs(IFileDialogs* dialogs) { return FileDialogsSlot().Set(dialogs); }

// Win32-style pairs of description and patterns become Qt entries: "Text
// files|*.txt;*.log|All|*.*" gives "Text files (*.txt *.log);;All (*.*)".
std::string QtFileFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList entries;
    // Only full pairs are used; a trailing odd part, such as the empty one after a final '|', is
    // dropped, and an empty filter yields an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QStringLiteral("(") + patterns + QLatin1Char(')');
        // A description already ending with its pattern list, like "Text (*.txt)", is kept as is
        // rather than getting the list twice.
        entries << (parts[i].trimmed().endsWith(shown) ? parts[i] : parts[i] + QLatin1Char(' ') + shown);
    }
    return entries.join(QStringLiteral(";;")).toStdString();
}
IOpener& Opener() { return OpenerSlot().Get(); }
IOpener* SetOpener(IOpener* opener) { return OpenerSlot().Set(opener); }
IHelp& Help() { return HelpSlot().Get(); }
IHelp* SetHelp(IHelp* help) { return HelpSlot().Set(help); }
IClipboard& Clipboard() { return ClipboardSlot().Get(); }
IClipboard* SetClipboard(IClipboard* clipboard) { return ClipboardSlot().Set(clipboard); }
IColorDialogs& ColorDialogs() { return ColorDialogsSlot().Get(); }
IColorDialogs* SetColorDialogs(IColorDialogs* dialogs) { return ColorDialogsSlot().Set(dialogs); }

// Goes through the installed sound service; with the default QtSound this is always FALSE.
BOOL PlaySound(const std::string& alias, DWORD flags) { return Sound().Play(alias, flags) ? TRUE : FALSE; }

}  // namespace ovrel::ui
