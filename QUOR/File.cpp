/*
 * Cuts a file into lines through one fixed buffer. ReadLine has Refill top up the buffer, scans
 * from _nPos to a line end, a zero unit or _nEnd, appends the piece to a growing block and loops
 * until a line end or the end of the file is reached, so a line may be longer than the buffer.
 * Open has to come first: it resets the positions, the byte count and the pending line end that
 * the reads share.
 */
#include "QUOR/File.h"

#include "QUOR/AllocationRegistry.h"
#include "QUOR/Console.h"
#include "QUOR/QUOR.h"

#include <cstring>

namespace Quor {

namespace {
const wchar_t kCR = 13;
const wchar_t kLF = 10;
} // namespace

bool CFile::Exists(const wchar_t* wszPath)
{
    if (!wszPath || !*wszPath)
        return false;
    return GetFileAttributesW(wszPath) != INVALID_FILE_ATTRIBUTES;
}

WTextFile::WTextFile(unsigned nBufferSize)
    : _nSize(nBufferSize), _nPos(0), _nEnd(0), _pBuffer(NULL), _nRemaining(0), _hFile(NULL), _dwSizeHigh(0),
      _dwSizeLow(0), _wPendingPair(0)
{
    if (_nSize < kMinBufferSize) {
        CConsole::WriteColored(QUOR_COLOR_WARNING, L"WTextFile::WTextFile: The buffer size should be at least 32 "
                                                   L"characters. Updated buffer size to 32 characters.");
        _nSize = kMinBufferSize;
    }
    // Both positions at the end mean that nothing is unread, so the first Refill fills the whole
    // buffer.
    _nPos = _nSize;
    _nEnd = _nSize;
    _pBuffer = (wchar_t*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (SIZE_T)_nSize * sizeof(wchar_t));
    if (_pBuffer)
        QUOR_REGISTER_GLOBAL(_pBuffer);
}

WTextFile::~WTextFile()
{
    if (_hFile && _hFile != INVALID_HANDLE_VALUE)
        CloseHandle(_hFile);
    QUOR_FREE_GLOBAL(_pBuffer);
}

HANDLE WTextFile::Open(const wchar_t* wszFileName)
{
    if (_hFile && _hFile != INVALID_HANDLE_VALUE)
        CloseHandle(_hFile);
    _hFile = NULL;
    _nRemaining = 0;
    _nPos = _nEnd = _nSize;
    _wPendingPair = 0;
    if (_pBuffer)
        memset(_pBuffer, 0, (size_t)_nSize * sizeof(wchar_t));

    // Share mode 0 makes other attempts to open the file fail until this handle is closed.
    HANDLE h = CreateFileW(wszFileName, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    _hFile = h;
    DWORD dwHigh = 0;
    DWORD dwLow = GetFileSize(h, &dwHigh);
    if (dwLow == INVALID_FILE_SIZE && dwHigh == 0) {
        CloseHandle(h);
        _hFile = NULL;
        _nRemaining = 0;
        return NULL;
    }
    _dwSizeHigh = dwHigh;
    _dwSizeLow = dwLow;
    _nRemaining = ((ULONGLONG)dwHigh << 32) | dwLow;
    return h;
}

void WTextFile::Refill(HANDLE hFile)
{
    const unsigned nUnread = _nEnd - _nPos;
    // A buffer still at least 7/8 full is left alone, which saves moving much data for a small
    // read: with 32 units, 28 or more unread ones skip the refill.
    if (_nRemaining == 0 || nUnread >= _nSize - _nSize / 8)
        return;
    // The unread units move to the front; source and target may overlap, hence memmove.
    if (nUnread && _nPos)
        memmove(_pBuffer, _pBuffer + _nPos, (size_t)nUnread * sizeof(wchar_t));
    _nPos = 0;
    _nEnd = nUnread;
    memset(_pBuffer + _nEnd, 0, (size_t)(_nSize - _nEnd) * sizeof(wchar_t));

    ULONGLONG nWanted = (ULONGLONG)(_nSize - _nEnd) * sizeof(wchar_t);
    // The cap is an even number of bytes that fits the DWORD which ReadFile takes.
    if (nWanted > 0x40000000ull)
        nWanted = 0x40000000ull;
    DWORD dwRead = 0;
    if (!ReadFile(hFile, _pBuffer + _nEnd, (DWORD)nWanted, &dwRead, NULL) || dwRead == 0) {
        // No progress while bytes are said to remain (a failed read, a shrunk file): the end.
        _nRemaining = 0;
        return;
    }
    if (dwRead > nWanted)
        dwRead = (DWORD)nWanted;
    _nEnd += dwRead / sizeof(wchar_t);
    // An odd last byte is no whole unit.
    if ((dwRead & 1) && _nEnd < _nSize)
        _pBuffer[_nEnd] = 0;
    // Limited to what is left, so a file that yields more than its reported size cannot wrap the
    // unsigned count.
    _nRemaining -= dwRead < _nRemaining ? dwRead : _nRemaining;
}

// Builds a new block of old text, new units and a NUL, then releases the old block. When the
// allocation fails, wszOld comes back unchanged, which ReadLine detects by comparing the pointers
// before it adds to its length.
wchar_t* WTextFile::AppendUnits(wchar_t* wszOld, size_t nOld, const wchar_t* pUnits, size_t nUnits)
{
    wchar_t* p = (wchar_t*)GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (nOld + nUnits + 1) * sizeof(wchar_t));
    if (!p)
        return wszOld;
    QUOR_REGISTER_GLOBAL(p);
    if (nOld)
        memcpy(p, wszOld, nOld * sizeof(wchar_t));
    if (nUnits)
        memcpy(p + nOld, pUnits, nUnits * sizeof(wchar_t));
    p[nOld + nUnits] = 0;
    QUOR_FREE_GLOBAL(wszOld);
    return p;
}

wchar_t* WTextFile::ReadLine(HANDLE hFile)
{
    if (hFile == INVALID_HANDLE_VALUE || hFile == NULL || !_pBuffer)
        return NULL;
    wchar_t* wszResult = NULL;
    size_t nLength = 0;
    for (;;) {
        Refill(hFile);

        // The second unit of a line end whose first unit ended the data of the last read.
        if (_wPendingPair) {
            // When one read ends with "abc" CR and the next begins with LF, that LF is skipped
            // here; otherwise it would count as an additional empty line. Any other unit just
            // clears the pending state.
            if (_nPos < _nEnd) {
                if (_pBuffer[_nPos] == _wPendingPair)
                    ++_nPos;
                _wPendingPair = 0;
            } else if (_nRemaining == 0) {
                _wPendingPair = 0;
            }
        }

        const unsigned nStart = _nPos;
        while (_nPos < _nEnd) {
            wchar_t c = _pBuffer[_nPos];
            if (c == kCR || c == kLF || c == 0)
                break;
            ++_nPos;
        }
        if (_nPos > nStart) {
            wchar_t* p = AppendUnits(wszResult, nLength, _pBuffer + nStart, _nPos - nStart);
            if (p != wszResult) {
                wszResult = p;
                nLength += _nPos - nStart;
            }
        } else if (!wszResult && _nPos < _nEnd && (_pBuffer[_nPos] == kCR || _pBuffer[_nPos] == kLF)) {
            // An empty line needs a block of its own, because NULL tells the caller that the file
            // has ended.
            wszResult = AppendUnits(NULL, 0, NULL, 0); // an empty line
        }

        if (_nPos < _nEnd && _pBuffer[_nPos] == 0) {
            ++_nPos; // a U+0000 inside the text: skipped, the line goes on
            continue;
        }

        unsigned nConsumed = 0;
        bool bCR = false, bLF = false;
        // Takes at most one CR and one LF, in either order. CR LF CR LF gives up its first pair
        // and leaves the second for the next call; LF LF gives up one unit.
        while (_nPos < _nEnd && nConsumed < 2) {
            wchar_t c = _pBuffer[_nPos];
            if (c == kCR && !bCR)
                bCR = true;
            else if (c == kLF && !bLF)
                bLF = true;
            else
                break;
            ++_nPos;
            ++nConsumed;
        }
        if (nConsumed == 1 && _nPos == _nEnd && _nRemaining > 0)
            _wPendingPair = bCR ? kLF : kCR;

        // Without a line end the loop goes on while data remains. At the end of the file, the last
        // line is returned even if no line end follows it, or NULL if there was no text.
        if (nConsumed == 0 && (_nRemaining > 0 || _nPos < _nEnd))
            continue;
        return wszResult;
    }
}

} // namespace Quor

QUOR_API bool CFile_Exists(const wchar_t* wszPath) { return Quor::CFile::Exists(wszPath); }
