// File.h - file existence test and a buffered reader of UTF-16 text files, line by line.
#pragma once

#include <windows.h>

namespace Quor {

class CFile {
public:
    // False for NULL or the empty text; else whether the path exists (a directory counts).
    static bool Exists(const wchar_t* wszPath);
};

// Reads a UTF-16 little-endian file line by line. CR LF, LF CR, CR and LF each end one line, also
// when the pair is split across two reads. A byte-order mark is not interpreted. U+0000 units
// inside the text are skipped.
class WTextFile {
public:
    static const unsigned kMinBufferSize = 32;

    // Buffer size in UTF-16 units; below 32 warns and uses 32.
    explicit WTextFile(unsigned nBufferSize);
    ~WTextFile();
    WTextFile(const WTextFile&) = delete;
    WTextFile& operator=(const WTextFile&) = delete;

    // Opens the file for reading; INVALID_HANDLE_VALUE when it cannot be opened, NULL when its
    // size cannot be read.
    HANDLE Open(const wchar_t* wszFileName);
    // The next line without its line end, as a registered GlobalAlloc block (the caller frees it
    // with GlobalFree and UnregisterGlobalFree); NULL at the end of the file or for a handle that
    // Open did not give.
    wchar_t* ReadLine(HANDLE hFile);

    unsigned GetBufferSize() const { return _nSize; }

private:
    void Refill(HANDLE hFile);
    static wchar_t* AppendUnits(wchar_t* wszOld, size_t nOld, const wchar_t* pUnits, size_t nUnits);

    unsigned _nSize;           // buffer size in units
    unsigned _nPos;            // next unread unit
    unsigned _nEnd;            // end of the buffered data; units behind it are zero
    wchar_t* _pBuffer;         // _nSize units, zero-filled behind the data
    ULONGLONG _nRemaining;     // bytes of the file not read yet
    HANDLE _hFile;             // NULL when none
    DWORD _dwSizeHigh;         // file size as GetFileSize reported it
    DWORD _dwSizeLow;
    wchar_t _wPendingPair;     // line-end unit that completes the pair begun at the end of the data
};

} // namespace Quor
