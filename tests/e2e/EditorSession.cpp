/*
 * Starts the icon editor as a separate process and drives it from outside through window messages,
 * real mouse and keyboard input and reads of its memory. The constructor launches the program and
 * waits for its frame window; later calls look controls up below that frame by id at the time they
 * are needed. Nearly everything that depends on the other process goes through WaitFor, which
 * polls a condition until a timeout, or through Send, which gives up on a hung window. Under Wine
 * the program runs inside a pseudo-terminal whose output lands in a temporary file, and
 * ConsoleText reads it back. End, also called by the destructor, stops the process before it
 * removes that file.
 */
#include "tests/e2e/EditorSession.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "Zembrax_Icon_Editor/IconEditMainFrame.h"
#include "tests/common/TestSupport.h"

namespace EndToEnd {

namespace {

const wchar_t kEditorExe[] = L"Zembrax_Icon_Editor.exe";
const wchar_t kFrameClass[] = L"ZembraxIconEditorWindow";
// The pixel editor's grid: margin of 2 and cells of the zoom (4 at start) plus a grid line.
const int kGridMargin = 2;
// Holds only while the editor is at zoom 4. CellOnScreenAtZoom works out the pitch itself for
// other zooms.
const int kCellPitch = 4 + 1;

// Wine's path conversions (kernel32 exports that Windows lacks).
typedef char*(CDECL* UnixFileNameFn)(LPCWSTR);
typedef WCHAR*(CDECL* DosFileNameFn)(LPCSTR);

// Gives an empty string where the Wine export is missing, and Launch takes that as the sign that
// it is not running under Wine.
std::string UnixPath(const std::wstring& strPath)
{
    UnixFileNameFn fn = (UnixFileNameFn)(void*)::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"),
                                                                  "wine_get_unix_file_name");
    if (!fn)
        return std::string();
    char* szPath = fn(strPath.c_str());
    std::string strUnix = szPath ? szPath : "";
    // Wine allocates the returned string on the process heap, so it is copied first and then freed
    // here and not with free or delete.
    if (szPath)
        ::HeapFree(::GetProcessHeap(), 0, szPath);
    return strUnix;
}

// The reverse of UnixPath, with the same rule: empty without Wine or when the conversion gives
// nothing.
std::wstring DosPath(const char* szUnixPath)
{
    DosFileNameFn fn = (DosFileNameFn)(void*)::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"),
                                                                "wine_get_dos_file_name");
    if (!fn)
        return std::wstring();
    WCHAR* wszPath = fn(szUnixPath);
    std::wstring strDos = wszPath ? wszPath : L"";
    if (wszPath)
        ::HeapFree(::GetProcessHeap(), 0, wszPath);
    return strDos;
}

// The middle of the pixel editor's cell in its client area.
POINT CellMiddle(int nColumn, int nRow)
{
    // With a pitch of 5, column 3 gives 2 + 3 * 5 + 2 = 19, which is the third of the five pixels
    // from 17 to 21. The half pitch keeps the point off the grid lines.
    return POINT{kGridMargin + nColumn * kCellPitch + kCellPitch / 2, kGridMargin + nRow * kCellPitch + kCellPitch / 2};
}

// The middle of the window's client area as mouse messages give a point.
LPARAM MiddleOf(HWND hWnd)
{
    // Stays all zero for a missing window, so the result is then the point (0, 0).
    RECT rc = {};
    if (hWnd)
        ::GetClientRect(hWnd, &rc);
    return MAKELPARAM(rc.right / 2, rc.bottom / 2);
}

// Finds processes by the name of their executable alone, so editors that this session did not
// start are in the set too. Launch and End therefore compare it with the set taken before the
// start.
std::set<DWORD> EditorProcessIds()
{
    std::set<DWORD> ids;
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL b = ::Process32FirstW(hSnapshot, &entry); b; b = ::Process32NextW(hSnapshot, &entry))
        if (_wcsicmp(entry.szExeFile, kEditorExe) == 0)
            ids.insert(entry.th32ProcessID);
    ::CloseHandle(hSnapshot);
    return ids;
}

std::wstring ClassOf(HWND hWnd)
{
    wchar_t wszClass[128] = {};
    ::GetClassNameW(hWnd, wszClass, 127);
    return wszClass;
}

// Travels through the LPARAM of EnumChildWindows: the id goes in, the window comes out, and hFound
// stays NULL when nothing matches.
struct ChildSearch {
    int nId;
    HWND hFound;
};

BOOL CALLBACK FindChildById(HWND hWnd, LPARAM lParam)
{
    ChildSearch* pSearch = (ChildSearch*)lParam;
    if (::GetDlgCtrlID(hWnd) == pSearch->nId) {
        pSearch->hFound = hWnd;
        // FALSE ends the enumeration, so the first window with the id wins.
        return FALSE;
    }
    return TRUE;
}

struct TextCollection {
    const wchar_t* wszClassName;
    std::wstring strText;
};

BOOL CALLBACK CollectChildText(HWND hWnd, LPARAM lParam)
{
    TextCollection* pCollection = (TextCollection*)lParam;
    // Compares without regard to case, unlike FindTopLevel, which wants the class name exactly.
    if (_wcsicmp(ClassOf(hWnd).c_str(), pCollection->wszClassName) == 0) {
        // The line break goes between texts only. An empty text at the start leaves no blank line,
        // while one further on does.
        if (!pCollection->strText.empty())
            pCollection->strText += L"\n";
        pCollection->strText += TextOf(hWnd);
    }
    return TRUE;
}

struct TopLevelSearch {
    DWORD dwProcessId;
    const wchar_t* wszClassName;
    // Runs after the process, visibility and class tests have passed. The callers' versions send
    // messages to the window, so this order keeps them from messaging windows of other programs.
    std::function<bool(HWND)> accept;
    HWND hFound;
};

BOOL CALLBACK FindTopLevel(HWND hWnd, LPARAM lParam)
{
    TopLevelSearch* pSearch = (TopLevelSearch*)lParam;
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    // TRUE here means "go on with the next window". A hidden window is passed over, so a dialog
    // counts as found only once it is shown.
    if (dwProcessId != pSearch->dwProcessId || !::IsWindowVisible(hWnd) ||
        ClassOf(hWnd) != pSearch->wszClassName || !pSearch->accept(hWnd))
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

HWND FindTopLevelWindow(DWORD dwProcessId, const wchar_t* wszClassName, std::function<bool(HWND)> accept)
{
    // Lives on this stack frame, which is enough because EnumWindows returns only after the last
    // callback.
    TopLevelSearch search = {dwProcessId, wszClassName, std::move(accept), NULL};
    ::EnumWindows(FindTopLevel, (LPARAM)&search);
    return search.hFound;
}

// Colour codes and other terminal sequences, and carriage returns, out of the text.
std::string PlainText(const std::string& strRaw)
{
    std::string strText;
    for (size_t i = 0; i < strRaw.size(); i++) {
        char c = strRaw[i];
        // A sequence such as ESC [ 3 1 m: the index jumps to the 3, the inner loop stops on m, the
        // first byte from 0x40 to 0x7E, and the outer loop's step passes over it. A sequence cut
        // off at the end of the text swallows the rest without reading past it.
        if (c == '\x1b' && i + 1 < strRaw.size() && strRaw[i + 1] == '[') {
            i += 2;
            while (i < strRaw.size() && !(strRaw[i] >= 0x40 && strRaw[i] <= 0x7E))
                i++;
        } else if (c == '\x1b' && i + 1 < strRaw.size() && strRaw[i + 1] == ']') {
            // This kind ends with the BEL character and not with a letter, so everything up to BEL
            // is dropped, for instance a window title.
            while (i < strRaw.size() && strRaw[i] != '\x07')
                i++;
        } else if (c != '\r') {
            strText.push_back(c);
        }
    }
    return strText;
}

} // namespace

// Tests the condition before it looks at the clock, so even a timeout of 0 gives it one try. The
// time spent inside the condition counts as well, and a slow one can make the whole wait run over
// the timeout.
bool WaitFor(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    DWORD dwStart = ::GetTickCount();
    for (;;) {
        if (done())
            return true;
        // The unsigned difference stays right when the tick counter wraps around to 0 between the
        // two readings.
        if (::GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        ::Sleep(50);
    }
}

std::wstring TextOf(HWND hWnd)
{
    // A local buffer is enough although the window belongs to another process, because the system
    // carries WM_GETTEXT across. Longer texts are cut at 2047 characters or less.
    wchar_t wszText[2048] = {};
    DWORD_PTR dwResult = 0;
    if (!hWnd || !::SendMessageTimeoutW(hWnd, WM_GETTEXT, 2047, (LPARAM)wszText, SMTO_ABORTIFHUNG, kWaitMs,
                                        &dwResult))
        return std::wstring();
    return wszText;
}

// Joins the texts of all descendants of the given class, not just of direct children. A caller
// searching the result sees a line break where one control ends and the next begins.
std::wstring ChildTexts(HWND hWnd, const wchar_t* wszClassName)
{
    TextCollection collection = {wszClassName, std::wstring()};
    ::EnumChildWindows(hWnd, CollectChildText, (LPARAM)&collection);
    return collection.strText;
}

// ---------------------------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------------------------

CEditorSession::CEditorSession()
{
    // Without a process there is no frame to wait for. End still cleans up whatever Launch had
    // made by then.
    if (!Launch())
        return;
    // Ends on either of two events: the frame with the loaded file in its title, or the end of the
    // process. The second keeps a program that fails at its start from costing the whole timeout.
    WaitFor([this] {
        HWND hFrame = FindTopLevelWindow(_dwProcessId, kFrameClass, [](HWND h) {
            // The content, and with it the file name in the title, is made while the window is created.
            return TextOf(h).find(L" - sample.ico") != std::wstring::npos;
        });
        if (hFrame)
            _hFrame = hFrame;
        return hFrame != NULL || ::WaitForSingleObject(_hProcess, 0) == WAIT_OBJECT_0;
    });
}

CEditorSession::~CEditorSession()
{
    End();
}

// Has two ways to start the program: directly, where CreateProcessW hands over the process handle,
// or under Wine through a shell, where the process must be looked up afterwards. True means that
// _hProcess and _dwProcessId are both set.
bool CEditorSession::Launch()
{
    std::wstring strExe = QuorTest::ModuleFolder() + kEditorExe;
    std::string strUnixExe = UnixPath(strExe);
    // Has to be taken before anything is started, since an editor missing from this set counts as
    // the one started here.
    _earlierEditors = EditorProcessIds();
    const std::set<DWORD>& before = _earlierEditors;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (strUnixExe.empty()) {
        // Not on Wine: the program runs without a console of its own.
        std::wstring strCommand = L"\"" + strExe + L"\"";
        // The command line is passed as a writable buffer, because CreateProcessW may change it in
        // place.
        if (!::CreateProcessW(strExe.c_str(), &strCommand[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
            return false;
        ::CloseHandle(pi.hThread);
        _hProcess = pi.hProcess;
        _dwProcessId = pi.dwProcessId;
        return true;
    }

    // Under Wine a program's console works when its standard output is a terminal: the program
    // runs under script(1), which gives it a pseudo-terminal and keeps what it writes in a file.
    // The paths reach the shell through the environment, so that no quoting can mangle them.
    wchar_t wszTemp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, wszTemp);
    // The process id and the tick count keep the folders of test programs running side by side
    // apart. From here on a non-empty _strConsoleDir also tells End that there is a folder to
    // remove.
    _strConsoleDir = std::wstring(wszTemp) + L"quor-e2e-console-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                     std::to_wstring(::GetTickCount());
    ::CreateDirectoryW(_strConsoleDir.c_str(), NULL);
    _strConsolePath = _strConsoleDir + L"\\console.txt";
    // Makes the file exist before the program starts, since ConsoleText and WaitForConsoleEnd open
    // it with OPEN_EXISTING.
    HANDLE hFile = ::CreateFileW(_strConsolePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 CREATE_ALWAYS, 0, NULL);
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
    std::string strUnixConsole = UnixPath(_strConsolePath);
    std::wstring strShell = DosPath("/bin/sh");
    if (strUnixConsole.empty() || strShell.empty())
        return false;
    ::SetEnvironmentVariableW(L"QUOR_E2E_PROGRAM", std::wstring(strUnixExe.begin(), strUnixExe.end()).c_str());
    ::SetEnvironmentVariableW(L"QUOR_E2E_CONSOLE", std::wstring(strUnixConsole.begin(), strUnixConsole.end()).c_str());
    // A wide terminal keeps the console lines whole.
    std::wstring strCommand =
        LR"(/bin/sh -c "exec script -qfc 'stty cols 500 2>/dev/null; exec wine \"$QUOR_E2E_PROGRAM\"' )"
        LR"(\"$QUOR_E2E_CONSOLE\" </dev/null >/dev/null 2>&1")";
    // Wine runs a Unix program in a process of its own that has no Windows handle.
    BOOL bStarted = ::CreateProcessW(strShell.c_str(), &strCommand[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    // Each handle is tested by itself, as the structure may come back with none even after a
    // successful start.
    if (pi.hThread)
        ::CloseHandle(pi.hThread);
    if (pi.hProcess)
        ::CloseHandle(pi.hProcess);
    if (!bStarted)
        return false;
    // Polls the process list until an editor shows up that was not there before. A process that
    // cannot be opened yet is simply tried again in the next round.
    WaitFor([&] {
        for (DWORD dwId : EditorProcessIds()) {
            if (before.count(dwId))
                continue;
            // The rights cover what the session does later: SYNCHRONIZE for the waits, QUERY for
            // the exit code, TERMINATE for End, and the three VM rights for the memory that
            // StatusText borrows in the editor.
            _hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE |
                                          PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                                      FALSE, dwId);
            if (_hProcess) {
                _dwProcessId = dwId;
                return true;
            }
        }
        return false;
    });
    return _hProcess != NULL;
}

// The order matters: first the process ends, then the console file is complete, then the file
// goes, and last the folder, which can be removed only when it is empty.
void CEditorSession::End()
{
    if (!_hProcess && !_strConsoleDir.empty()) {
        // Started under script(1) but not found in time: whatever editor came up since goes.
        for (DWORD dwId : EditorProcessIds()) {
            if (_earlierEditors.count(dwId))
                continue;
            HANDLE h = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, dwId);
            if (h) {
                ::TerminateProcess(h, 99);
                ::WaitForSingleObject(h, kWaitMs);
                ::CloseHandle(h);
            }
        }
    }
    if (_hProcess) {
        // Kills the program only if it still runs, so the exit code of one that ended by itself
        // stays as it was. The 99 marks an end forced from here.
        if (::WaitForSingleObject(_hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(_hProcess, 99);
            ::WaitForSingleObject(_hProcess, kWaitMs);
        }
        ::CloseHandle(_hProcess);
        _hProcess = NULL;
    }
    if (!_strConsoleDir.empty()) {
        // The terminal recorder outlives the editor for a moment and still writes to the file, so
        // the removal waits up to five seconds for it.
        WaitForConsoleEnd(5000);
        ::DeleteFileW(_strConsolePath.c_str());
        ::RemoveDirectoryW(_strConsoleDir.c_str());
    }
}

// Gives the exit code, or -1 when there is no process, when it still runs after the timeout or
// when the code cannot be read.
long CEditorSession::WaitForExit(DWORD dwTimeoutMs)
{
    if (!_hProcess || ::WaitForSingleObject(_hProcess, dwTimeoutMs) != WAIT_OBJECT_0)
        return -1;
    DWORD dwExitCode = 0;
    if (!::GetExitCodeProcess(_hProcess, &dwExitCode))
        return -1;
    return (long)dwExitCode;
}

// Ends the program the way a user does and answers No when it asks about unsaved changes, so
// changes are dropped. Gives what WaitForExit gives.
long CEditorSession::Quit()
{
    // Posted and not sent: the question is modal, and a sent command would not return before it is
    // answered.
    PostCommand(IDC_QUIT);
    HWND hQuestion = NULL;
    WaitFor([&] {
        // Leaves the wait with hQuestion still NULL when the program has gone without asking, and
        // then no button is pressed.
        if (!_hProcess || ::WaitForSingleObject(_hProcess, 0) != WAIT_TIMEOUT)
            return true;
        hQuestion = FindWindowOfProgram(L"#32770", L"Unsaved changes");
        return hQuestion != NULL;
    });
    if (hQuestion)
        PressButton(hQuestion, IDNO);
    return WaitForExit();
}

bool CEditorSession::WaitForConsoleEnd(DWORD dwTimeoutMs)
{
    // The last line of the file is script(1)'s own, written right after the program has gone.
    return WaitFor([this] {
        HANDLE h = ::CreateFileW(_strConsolePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_EXISTING, 0, NULL);
        // A file that cannot be opened counts as finished, so callers do not sit out the timeout
        // for it.
        if (h == INVALID_HANDLE_VALUE)
            return true;
        char szTail[256] = {};
        DWORD dwRead = 0;
        // The last 255 bytes are enough to hold the closing line. A shorter file is read from its
        // start, as moving 255 bytes back from its end would fail.
        if (::GetFileSize(h, NULL) > 255)
            ::SetFilePointer(h, -255, NULL, FILE_END);
        ::ReadFile(h, szTail, 255, &dwRead, NULL);
        ::CloseHandle(h);
        return std::string(szTail, dwRead).find("Script done") != std::string::npos;
    }, dwTimeoutMs);
}

// Can be called while the program runs and then gives what has been written so far. It is empty
// when the program was started without a console file.
std::string CEditorSession::ConsoleText()
{
    if (_strConsolePath.empty())
        return std::string();
    // The end of the process comes before the end of the file, so without this wait the last lines
    // could be missing.
    if (_hProcess && ::WaitForSingleObject(_hProcess, 0) == WAIT_OBJECT_0)
        WaitForConsoleEnd(10000);
    std::string strRaw;
    HANDLE h = ::CreateFileW(_strConsolePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    char szBuffer[65536];
    DWORD dwRead = 0;
    while (::ReadFile(h, szBuffer, sizeof(szBuffer), &dwRead, NULL) && dwRead > 0)
        strRaw.append(szBuffer, dwRead);
    ::CloseHandle(h);
    return PlainText(strRaw);
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

bool CEditorSession::WaitUntilIdle() { return Send(_hFrame, WM_NULL, 0, 0); }

// The one way to send a message and wait for its answer. False means that the window is missing or
// did not answer in time; without a window, pResult receives 0.
bool CEditorSession::Send(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    DWORD_PTR dwResult = 0;
    bool bDone = hWnd && ::SendMessageTimeoutW(hWnd, uMsg, wParam, lParam, SMTO_ABORTIFHUNG, kWaitMs, &dwResult);
    if (pResult)
        *pResult = (LRESULT)dwResult;
    return bDone;
}

// Searches the frame's descendants at every depth, so controls nested in other windows are found
// as well. The handle is looked up anew on each call; NULL means no such control or no frame.
HWND CEditorSession::Control(int nId) const
{
    ChildSearch search = {nId, NULL};
    if (_hFrame)
        ::EnumChildWindows(_hFrame, FindChildById, (LPARAM)&search);
    return search.hFound;
}

HWND CEditorSession::ImageButton(int nImage) const
{
    // The buttons have consecutive ids, so image 2 is the control IDC_IMAGEBUTTON_FIRST + 2.
    return Control((int)IDC_IMAGEBUTTON_FIRST + nImage);
}

// A zero lParam makes it look like a choice from the menu, while ToolBarCommand names the tool bar
// as the sender. It returns after the frame has handled the command, so commands that open a modal
// window belong in PostCommand.
bool CEditorSession::Command(UINT uId)
{
    return Send(_hFrame, WM_COMMAND, uId, 0);
}

bool CEditorSession::ToolBarCommand(UINT uId)
{
    HWND hToolBar = Control(IDC_TOOLBAR);
    return hToolBar && Send(_hFrame, WM_COMMAND, MAKEWPARAM(uId, BN_CLICKED), (LPARAM)hToolBar);
}

void CEditorSession::PostCommand(UINT uId)
{
    ::PostMessageW(_hFrame, WM_COMMAND, uId, 0);
}

// Sends the mouse message straight to the control. The real pointer does not move and the frame
// need not be in front, unlike with the RealDrag family.
void CEditorSession::MouseToPixelEditor(UINT uMsg, WPARAM wKeys, int nColumn, int nRow)
{
    POINT pt = CellMiddle(nColumn, nRow);
    Send(Control(IDC_PIXELEDIT), uMsg, wKeys, MAKELPARAM(pt.x, pt.y));
}

POINT CEditorSession::CellOnScreen(int nColumn, int nRow) const
{
    POINT pt = CellMiddle(nColumn, nRow);
    ::ClientToScreen(Control(IDC_PIXELEDIT), &pt);
    return pt;
}

POINT CEditorSession::CellOnScreenAtZoom(int nColumn, int nRow, int nZoom) const
{
    // At zoom 8 the pitch is 9, and column 3 has its middle at 2 + 27 + 4 = 33. The caller has to
    // pass the zoom that is in effect, as nothing here asks the editor for it.
    const int nPitch = nZoom + 1;
    POINT pt = {kGridMargin + nColumn * nPitch + nPitch / 2, kGridMargin + nRow * nPitch + nPitch / 2};
    ::ClientToScreen(Control(IDC_PIXELEDIT), &pt);
    return pt;
}

RECT CEditorSession::ControlOnScreen(int nId) const
{
    // Remains all zero when the control does not exist.
    RECT rc = {};
    HWND hControl = Control(nId);
    if (hControl)
        ::GetWindowRect(hControl, &rc);
    return rc;
}

bool CEditorSession::BringToFront()
{
    // The request may be refused or take effect late, so its result is not trusted: each round
    // looks at the foreground window first and asks again if it is still another one.
    return WaitFor([this] {
        if (::GetForegroundWindow() == _hFrame)
            return true;
        ::SetForegroundWindow(_hFrame);
        return false;
    }, 5000);
}

bool CEditorSession::BringWindowToFront(HWND hWnd)
{
    return WaitFor([hWnd] {
        if (::GetForegroundWindow() == hWnd)
            return true;
        ::SetForegroundWindow(hWnd);
        return false;
    }, 5000);
}

namespace {

// Keeps the reason of a failed drag for its caller; false.
bool Failed(std::string* pError, const std::string& strReason)
{
    if (pError)
        *pError = strReason;
    return false;
}

// A cell or a point as "(x, y)".
std::string NameOf(POINT pt) { return "(" + std::to_string(pt.x) + ", " + std::to_string(pt.y) + ")"; }

// Key presses and releases as real keyboard input, in order; true when the system took all.
struct KeyStep {
    // One press or release; dwFlags is 0 for a press and KEYEVENTF_KEYUP for a release.
    WORD wKey;
    DWORD dwFlags;
};

bool SendKeySteps(const KeyStep* pSteps, int nSteps)
{
    std::vector<INPUT> inputs((size_t)nSteps);
    for (int i = 0; i < nSteps; i++) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = pSteps[i].wKey;
        inputs[i].ki.wScan = (WORD)::MapVirtualKeyW(pSteps[i].wKey, MAPVK_VK_TO_VSC);
        inputs[i].ki.dwFlags = pSteps[i].dwFlags;
    }
    // All steps go in with one call, so no other keyboard input can slip in between a Ctrl press
    // and the key that belongs to it.
    return ::SendInput((UINT)nSteps, inputs.data(), sizeof(INPUT)) == (UINT)nSteps;
}

} // namespace

// The key goes to whatever window has the keyboard focus. PressCtrlKey brings the frame to the
// front first; this method does not.
bool CEditorSession::PressKey(WORD wVirtualKey)
{
    const KeyStep steps[] = {{wVirtualKey, 0}, {wVirtualKey, KEYEVENTF_KEYUP}};
    return SendKeySteps(steps, 2);
}

HWND CEditorSession::FocusedWindow() const
{
    // GetFocus sees the calling thread's windows only, so the focus is asked for by the thread
    // that owns the frame.
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    DWORD dwThread = _hFrame ? ::GetWindowThreadProcessId(_hFrame, NULL) : 0;
    return dwThread && ::GetGUIThreadInfo(dwThread, &info) ? info.hwndFocus : NULL;
}

// Sends the input and then waits until the system reports the pointer at exactly this pixel. The
// next step of a drag thus starts from a known place.
bool CEditorSession::SendPointer(POINT ptScreen, DWORD dwButtonFlags)
{
    if (!SendPointerNow(ptScreen, dwButtonFlags))
        return false;
    return WaitFor([&] {
        POINT pt = {};
        return ::GetCursorPos(&pt) && pt.x == ptScreen.x && pt.y == ptScreen.y;
    }, 2000);
}

bool CEditorSession::SendPointerNow(POINT ptScreen, DWORD dwButtonFlags)
{
    // Absolute coordinates run from 0 to 65535 over the screen; rounded up, so that the system's
    // conversion back (scaled and cut) gives the pixel.
    const LONG lWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const LONG lHeight = ::GetSystemMetrics(SM_CYSCREEN);
    if (lWidth <= 0 || lHeight <= 0)
        return false;
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // On a screen 1920 wide, pixel 100 becomes (6553600 + 1919) / 1920 = 3414, and 3414 * 1920 /
    // 65536 gives 100 again. Cut instead of rounded up it would be 3413, which comes back as 99.
    input.mi.dx = (LONG)((((LONGLONG)ptScreen.x << 16) + lWidth - 1) / lWidth);
    input.mi.dy = (LONG)((((LONGLONG)ptScreen.y << 16) + lHeight - 1) / lHeight);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwButtonFlags;
    return ::SendInput(1, &input, sizeof(INPUT)) == 1;
}

// Learns from the first two parts of the status bar which cell the editor last saw, and so proves
// that real input has reached it. With a NULL pptPointer it only watches and never moves the
// pointer.
bool CEditorSession::WaitForReportedCell(POINT cell, DWORD dwTimeoutMs, const POINT* pptPointer)
{
    wchar_t wszX[32] = {};
    wchar_t wszY[32] = {};
    // The number is padded to three places, so cell 7 reads "X:   7". The text must match the
    // status bar to the character.
    swprintf(wszX, 32, L"X: %3d", (int)cell.x);
    swprintf(wszY, 32, L"Y: %3d", (int)cell.y);
    // Under load the last move may be merged away or followed by an older position the display
    // reports late: the pointer goes to the point again, one pixel off and back (within the cell),
    // until the editor shows the cell.
    DWORD dwLastPush = ::GetTickCount();
    return WaitFor([&] {
        if (WaitUntilIdle() && StatusText(0) == wszX && StatusText(1) == wszY)
            return true;
        // Pushes at most twice a second, which leaves the editor time to take in the last push
        // before the next one.
        if (pptPointer && ::GetTickCount() - dwLastPush >= 500) {
            SendPointer(POINT{pptPointer->x + 1, pptPointer->y}, 0);
            SendPointer(*pptPointer, 0);
            dwLastPush = ::GetTickCount();
        }
        return false;
    }, dwTimeoutMs);
}

// Draws with the real pointer along straight runs between corner cells, at the grid of zoom 4.
// Each corner must show in the status bar before the next run starts; the cells between are not
// checked.
bool CEditorSession::RealDrag(const std::vector<POINT>& corners, int nCellsPerMove, DWORD dwMsPerMove,
                              std::string* pError)
{
    auto fail = [pError](const std::string& strReason) { return Failed(pError, strReason); };
    auto name = NameOf;
    HWND hEditor = Control(IDC_PIXELEDIT);
    if (corners.empty() || nCellsPerMove < 1 || !hEditor)
        return fail("no pixel editor or no cells");
    if (!BringToFront())
        return fail("the editor's frame did not come to the foreground");
    // Checked for every corner before the button goes down, so a covered or scrolled-off cell ends
    // the drag before anything is drawn.
    for (POINT cell : corners) {
        POINT pt = CellOnScreen(cell.x, cell.y);
        if (::WindowFromPoint(pt) != hEditor)
            return fail("the point of cell " + name(cell) + " is not on the pixel editor");
    }

    POINT ptStart = CellOnScreen(corners[0].x, corners[0].y);
    if (!SendPointer(ptStart, 0) || !SendPointer(ptStart, MOUSEEVENTF_LEFTDOWN))
        return fail("the pointer did not go to cell " + name(corners[0]));
    if (!WaitForReportedCell(corners[0], kWaitMs, &ptStart))
        return fail("the press on cell " + name(corners[0]) + " did not reach the pixel editor");
    bool bDone = true;
    for (size_t i = 1; i < corners.size() && bDone; i++) {
        POINT from = corners[i - 1];
        POINT to = corners[i];
        // The longer of the two distances counts, so a diagonal run moves by at most nCellsPerMove
        // cells in each direction.
        int nCells = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        for (int nAt = nCellsPerMove; bDone; nAt += nCellsPerMove) {
            // The last step is cut to land on the corner itself. From (0, 0) to (5, 2) with 2
            // cells per move, n is 2, 4 and 5, and the cells are (2, 1), (4, 2) and (5, 2). Two
            // equal corners give n = 0 and one move on the spot.
            int n = std::min(nAt, nCells);
            ::Sleep(dwMsPerMove);
            // Cells of the straight run from the one corner to the other, rounded.
            POINT cell = {from.x + (LONG)std::lround((double)(to.x - from.x) * n / std::max(nCells, 1)),
                          from.y + (LONG)std::lround((double)(to.y - from.y) * n / std::max(nCells, 1))};
            bDone = SendPointer(CellOnScreen(cell.x, cell.y), 0);
            if (n >= nCells)
                break;
        }
        const POINT ptCorner = CellOnScreen(to.x, to.y);
        if (!bDone)
            fail("the pointer did not follow the drag to cell " + name(to));
        else if (!(bDone = WaitForReportedCell(to, 2 * kWaitMs, &ptCorner)))
            fail("the move to cell " + name(to) + " did not reach the pixel editor");
    }
    ::Sleep(dwMsPerMove);
    // The button is let go in every case.
    POINT ptEnd = CellOnScreen(corners.back().x, corners.back().y);
    bool bReleased = SendPointer(ptEnd, MOUSEEVENTF_LEFTUP);
    // Out of the way of the windows that come next.
    SendPointer(POINT{::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1}, 0);
    // After an earlier failure pError already holds the first reason, and a failed release must
    // not replace it.
    if (bDone && !bReleased)
        return fail("the release did not come through");
    return bDone;
}

// Like RealDrag, but takes screen points, each with the cell that the editor should report there.
// That allows other zooms and points outside the cells.
bool CEditorSession::RealDragOnScreen(const std::vector<POINT>& points, const std::vector<POINT>& cells,
                                      int nPixelsPerMove, DWORD dwMsPerMove, std::string* pError)
{
    auto fail = [pError](const std::string& strReason) { return Failed(pError, strReason); };
    auto name = NameOf;
    if (points.empty() || cells.size() != points.size() || nPixelsPerMove < 1 || !Control(IDC_PIXELEDIT))
        return fail("no pixel editor or no points");
    if (!BringToFront())
        return fail("the editor's frame did not come to the foreground");
    // A negative cell says that no particular cell is expected at this point, so it is enough that
    // the frame answers twice. Otherwise the status bar has to show the cell.
    auto settle = [&](size_t i) {
        if (cells[i].x < 0 || cells[i].y < 0)
            return WaitUntilIdle() && WaitUntilIdle();
        return WaitForReportedCell(cells[i], 2 * kWaitMs, &points[i]);
    };

    if (!SendPointer(points[0], 0) || !SendPointer(points[0], MOUSEEVENTF_LEFTDOWN))
        return fail("the pointer did not go to the point " + name(points[0]));
    bool bDone = settle(0);
    if (!bDone)
        fail("the press at " + name(points[0]) + " did not reach the pixel editor");
    for (size_t i = 1; i < points.size() && bDone; i++) {
        const POINT from = points[i - 1];
        const POINT to = points[i];
        const LONG lLength = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        // Rounds up, so no move is longer than nPixelsPerMove: 10 pixels at 4 per move make 3
        // steps, at offsets 3, 7 and 10. The minimum of 1 covers two equal points and keeps the
        // division below from being by zero.
        const int nSteps = std::max(1, (int)((lLength + nPixelsPerMove - 1) / nPixelsPerMove));
        for (int n = 1; n <= nSteps && bDone; n++) {
            ::Sleep(dwMsPerMove);
            const POINT pt = {from.x + (LONG)std::lround((double)(to.x - from.x) * n / nSteps),
                              from.y + (LONG)std::lround((double)(to.y - from.y) * n / nSteps)};
            bDone = SendPointer(pt, 0);
        }
        if (!bDone)
            fail("the pointer did not follow the drag to " + name(to));
        else if (!(bDone = settle(i)))
            fail("the move to " + name(to) + " did not reach the pixel editor");
    }
    ::Sleep(dwMsPerMove);
    // The button is let go in every case.
    bool bReleased = SendPointer(points.back(), MOUSEEVENTF_LEFTUP);
    // Parks the pointer in the bottom right corner of the screen, so that it does not rest on a
    // window opened later.
    SendPointer(POINT{::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1}, 0);
    if (bDone && !(bReleased && WaitUntilIdle()))
        return fail("the release did not come through");
    return bDone;
}

bool CEditorSession::PressCtrlKey(WORD wVirtualKey)
{
    if (!BringToFront())
        return false;
    // Ctrl goes down first and comes up last, so it is held for the whole stroke of the other key.
    const KeyStep steps[] = {
        {VK_CONTROL, 0}, {wVirtualKey, 0}, {wVirtualKey, KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}};
    return SendKeySteps(steps, 4);
}

// Moves the pointer through the cells at a set speed, one input event per cell, for tests in which
// the timing of the moves matters. Only the first and the last cell are checked in the status bar,
// because a check between them would stop the movement.
bool CEditorSession::RealPath(const std::vector<POINT>& cells, int nZoom, double dPixelsPerSecond,
                              std::string* pError)
{
    auto fail = [pError](const std::string& strReason) { return Failed(pError, strReason); };
    auto name = NameOf;
    HWND hEditor = Control(IDC_PIXELEDIT);
    // Written as a negation so that a speed that is not a number is turned down along with zero
    // and negative ones.
    if (cells.empty() || nZoom < 1 || !(dPixelsPerSecond > 0) || !hEditor)
        return fail("no pixel editor, no cells or no speed");
    if (!BringToFront())
        return fail("the editor's frame did not come to the foreground");
    std::vector<POINT> points;
    for (POINT cell : cells) {
        points.push_back(CellOnScreenAtZoom(cell.x, cell.y, nZoom));
        if (::WindowFromPoint(points.back()) != hEditor)
            return fail("the point of cell " + name(cell) + " is not on the pixel editor");
    }

    if (!SendPointer(points[0], 0) || !SendPointer(points[0], MOUSEEVENTF_LEFTDOWN))
        return fail("the pointer did not go to cell " + name(cells[0]));
    if (!WaitForReportedCell(cells[0]))
        return fail("the press on cell " + name(cells[0]) + " did not reach the pixel editor");

    // Each move waits its time after the one before, so that a late wake-up of this thread never
    // sends two moves at once.
    LARGE_INTEGER frequency = {}, last = {}, now = {};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&last);
    bool bSent = true;
    for (size_t i = 1; i < points.size() && bSent; i++) {
        // The seconds this move should take: 30 pixels at 600 pixels per second are due 0.05 s
        // after the move before.
        const double dDue =
            std::hypot((double)(points[i].x - points[i - 1].x), (double)(points[i].y - points[i - 1].y)) /
            dPixelsPerSecond;
        for (;;) {
            ::QueryPerformanceCounter(&now);
            // Counted from the moment the last move was really sent. A delay therefore pushes the
            // rest of the path back and is not made up by faster moves.
            const double dLeft = dDue - (double)(now.QuadPart - last.QuadPart) / (double)frequency.QuadPart;
            if (dLeft <= 0)
                break;
            // Sleeps as long as the system's timer allows, the rest in small steps.
            ::Sleep(dLeft > 0.003 ? 1 : 0);
        }
        // SendPointer would wait here for the pointer to arrive, in polls of 50 ms, and spoil the
        // pace.
        bSent = SendPointerNow(points[i], 0);
        ::QueryPerformanceCounter(&last);
    }
    // The report is awaited while the button is still down, so the whole path has arrived before
    // the release. The wait is skipped when a move was not sent.
    bool bReported = bSent && WaitForReportedCell(cells.back());
    POINT ptEnd = points.back();
    bool bReleased = SendPointer(ptEnd, MOUSEEVENTF_LEFTUP);
    SendPointer(POINT{::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1}, 0);
    if (!bSent)
        return fail("the system did not take the pointer moves");
    if (!bReported)
        return fail("the move to cell " + name(cells.back()) + " did not reach the pixel editor");
    if (!bReleased)
        return fail("the release did not come through");
    return true;
}

void CEditorSession::PressCell(int nColumn, int nRow)
{
    MouseToPixelEditor(WM_LBUTTONDOWN, MK_LBUTTON, nColumn, nRow);
}

void CEditorSession::DragToCell(int nColumn, int nRow)
{
    MouseToPixelEditor(WM_MOUSEMOVE, MK_LBUTTON, nColumn, nRow);
}

void CEditorSession::ReleaseCell(int nColumn, int nRow)
{
    MouseToPixelEditor(WM_LBUTTONUP, 0, nColumn, nRow);
}

// Draws with sent messages: a press on the first cell, one move per further cell and a release on
// the last. Cells between two entries are not filled in here, and a single entry gives a plain
// click.
void CEditorSession::Stroke(const std::vector<POINT>& cells)
{
    if (cells.empty())
        return;
    PressCell(cells[0].x, cells[0].y);
    for (size_t i = 1; i < cells.size(); i++)
        DragToCell(cells[i].x, cells[i].y);
    ReleaseCell(cells.back().x, cells.back().y);
}

void CEditorSession::ClickColorCell(int nIndex, int nColumns, int nRows)
{
    HWND hPicker = Control(IDC_COLORPICKER);
    RECT rc = {};
    if (!hPicker || !::GetClientRect(hPicker, &rc))
        return;
    // Square cells with a pitch of their size plus 2, the first one pixel in.
    int nWidth = (rc.right - 2 * nColumns) / nColumns;
    int nHeight = (rc.bottom - 2 * nRows) / nRows;
    int nSize = nWidth < nHeight ? nWidth : nHeight;
    int x = (nSize + 2) * (nIndex % nColumns) + 1 + nSize / 2;
    int y = (nSize + 2) * (nIndex / nColumns) + 1 + nSize / 2;
    Send(hPicker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Send(hPicker, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void CEditorSession::ClickImageButton(int nImage)
{
    HWND hButton = ImageButton(nImage);
    LPARAM lPoint = MiddleOf(hButton);
    Send(hButton, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    Send(hButton, WM_LBUTTONUP, 0, lPoint);
}

void CEditorSession::RightClickImageButton(int nImage)
{
    HWND hButton = ImageButton(nImage);
    LPARAM lPoint = MiddleOf(hButton);
    // Posted: the release opens the shortcut menu, a modal loop of its own.
    ::PostMessageW(hButton, WM_RBUTTONDOWN, MK_RBUTTON, lPoint);
    ::PostMessageW(hButton, WM_RBUTTONUP, 0, lPoint);
}

// ---------------------------------------------------------------------------------------------
// Dialogs, message boxes and shortcut menus
// ---------------------------------------------------------------------------------------------

HWND CEditorSession::FindWindowOfProgram(const wchar_t* wszClassName, const wchar_t* wszTitlePart) const
{
    // No title part becomes an empty string, which is found in every title, so the class alone
    // decides.
    std::wstring strPart = wszTitlePart ? wszTitlePart : L"";
    return FindTopLevelWindow(_dwProcessId, wszClassName,
                              [&](HWND h) { return TextOf(h).find(strPart) != std::wstring::npos; });
}

HWND CEditorSession::WaitForWindow(const wchar_t* wszClassName, const wchar_t* wszTitlePart, DWORD dwTimeoutMs)
{
    HWND hFound = NULL;
    WaitFor([&] { return (hFound = FindWindowOfProgram(wszClassName, wszTitlePart)) != NULL; }, dwTimeoutMs);
    return hFound;
}

// Looks at the text inside the dialog and not at its title, which tells apart boxes that share a
// title.
HWND CEditorSession::WaitForMessageBoxWith(const std::wstring& strTextPart, DWORD dwTimeoutMs)
{
    HWND hFound = NULL;
    WaitFor([&] {
        hFound = FindTopLevelWindow(_dwProcessId, L"#32770", [&](HWND h) {
            return ChildTexts(h, L"Static").find(strTextPart) != std::wstring::npos;
        });
        return hFound != NULL;
    }, dwTimeoutMs);
    return hFound;
}

void CEditorSession::PressButton(HWND hDlg, int nId)
{
    ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nId));
}

bool CEditorSession::TypeText(HWND hDlg, int nId, const std::wstring& strText)
{
    HWND hEdit = ::GetDlgItem(hDlg, nId);
    // Reads the text back, so true means that the field really holds it and did not cut or reject
    // it.
    return hEdit && Send(hEdit, WM_SETTEXT, 0, (LPARAM)strText.c_str()) && TextOf(hEdit) == strText;
}

// Returns as soon as OK is posted and does not wait for the dialog to close, so a caller can deal
// with a question that it raises. AnswerFileDialog adds that wait.
HWND CEditorSession::TypeIntoFileDialog(const wchar_t* wszTitle, const std::wstring& strPath)
{
    HWND hDlg = WaitForWindow(L"#32770", wszTitle);
    if (!hDlg)
        return NULL;
    // The file name field: the combo box cmb13, or the edit edt1 of older dialogs.
    int nField = ::GetDlgItem(hDlg, 0x47C) ? 0x47C : 0x480;
    if (!TypeText(hDlg, nField, strPath))
        return NULL;
    PressButton(hDlg, IDOK);
    return hDlg;
}

bool CEditorSession::AnswerFileDialog(const wchar_t* wszTitle, const std::wstring& strPath)
{
    HWND hDlg = TypeIntoFileDialog(wszTitle, strPath);
    return hDlg && WaitFor([&] { return !::IsWindow(hDlg) || !::IsWindowVisible(hDlg); });
}

bool CEditorSession::ChooseShortcutMenuItem(int nPosition)
{
    // #32768 is the system's window class for menus. A menu has no title to search for, so the
    // first visible one of the program is taken.
    HWND hMenu = WaitForWindow(L"#32768", NULL);
    if (!hMenu)
        return false;
    // The first Down selects the first item; Return chooses the selected one.
    for (int i = 0; i <= nPosition; i++)
        ::PostMessageW(hMenu, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(hMenu, WM_KEYDOWN, VK_RETURN, 0);
    // The menu closing shows that the keys were taken, not that the chosen command has finished.
    return WaitFor([&] { return !::IsWindow(hMenu) || !::IsWindowVisible(hMenu); });
}

// Does nothing unless QUOR_E2E_PHOTO_DIR is set. Otherwise it stops the test with the window
// drawn, writes where the window is and waits up to a minute for the file to be deleted.
void CEditorSession::HoldForPhotograph()
{
    char szDir[MAX_PATH] = {};
    // A result of MAX_PATH or more is the size that would be needed, which means that the buffer
    // does not hold the path.
    DWORD dwLength = ::GetEnvironmentVariableA("QUOR_E2E_PHOTO_DIR", szDir, MAX_PATH);
    if (dwLength == 0 || dwLength >= MAX_PATH)
        return;
    std::wstring strDir = DosPath(szDir);
    // Without Wine's conversion the value is taken as a Windows path as it stands.
    if (strDir.empty())
        strDir = std::wstring(szDir, szDir + dwLength);
    // Everything drawn before the picture is taken.
    ::RedrawWindow(_hFrame, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Send(_hFrame, WM_NULL, 0, 0);
    ::Sleep(500);
    RECT rc = {};
    ::GetWindowRect(_hFrame, &rc);
    // "left top width height" in the file "window"; the script deletes it when it is done.
    std::string strRect = std::to_string(rc.left) + " " + std::to_string(rc.top) + " " +
                          std::to_string(rc.right - rc.left) + " " + std::to_string(rc.bottom - rc.top) + "\n";
    std::wstring strFile = strDir + L"\\window";
    HANDLE h = ::CreateFileW(strFile.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dwWritten = 0;
    ::WriteFile(h, strRect.data(), (DWORD)strRect.size(), &dwWritten, NULL);
    ::CloseHandle(h);
    // When nobody deletes the file within the minute the test goes on, and the file is removed
    // here so that it does not stay behind.
    WaitFor([&] { return ::GetFileAttributesW(strFile.c_str()) == INVALID_FILE_ATTRIBUTES; }, 60000);
    ::DeleteFileW(strFile.c_str());
}

// ---------------------------------------------------------------------------------------------
// Bars
// ---------------------------------------------------------------------------------------------

bool CEditorSession::ToolButtonChecked(UINT uId)
{
    LRESULT lResult = 0;
    // False stands both for a button that is not checked and for a tool bar that did not answer.
    // The message carries no pointer, so it needs no memory in the other process.
    return Send(Control(IDC_TOOLBAR), TB_ISBUTTONCHECKED, uId, 0, &lResult) && lResult != 0;
}

bool CEditorSession::ToolButtonEnabled(UINT uId)
{
    LRESULT lResult = 0;
    return Send(Control(IDC_TOOLBAR), TB_ISBUTTONENABLED, uId, 0, &lResult) && lResult != 0;
}

// The system does not carry the buffer of SB_GETTEXTW from one process to another as it does for
// WM_GETTEXT. The text is therefore written to memory allocated in the editor and copied over from
// there; any failure gives an empty string.
std::wstring CEditorSession::StatusText(int nPart)
{
    // The bar writes the text into memory of its own process.
    const SIZE_T nBytes = 1024 * sizeof(wchar_t);
    HWND hBar = Control(IDC_STATUSBAR);
    void* pRemote = hBar ? ::VirtualAllocEx(_hProcess, NULL, nBytes, MEM_COMMIT, PAGE_READWRITE) : NULL;
    if (!pRemote)
        return std::wstring();
    std::wstring strText;
    LRESULT lResult = 0;
    // The length is asked for first because SB_GETTEXTW is not told the size of the buffer. A text
    // of 1024 characters or more is not fetched, as it would run over the end with its closing
    // zero.
    if (Send(hBar, SB_GETTEXTLENGTHW, nPart, 0, &lResult) && LOWORD(lResult) < 1024 &&
        Send(hBar, SB_GETTEXTW, nPart, (LPARAM)pRemote)) {
        wchar_t wszText[1024] = {};
        SIZE_T nRead = 0;
        // Reads one character less than the buffer holds, so the zero at its end stays and closes
        // the text.
        if (::ReadProcessMemory(_hProcess, pRemote, wszText, nBytes - sizeof(wchar_t), &nRead))
            strText = wszText;
    }
    ::VirtualFreeEx(_hProcess, pRemote, 0, MEM_RELEASE);
    return strText;
}

} // namespace EndToEnd
