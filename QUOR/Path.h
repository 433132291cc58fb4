// Path.h - static path functions and the user-preferences directory.
#pragma once

#include <windows.h>

namespace Quor {

class CPath {
public:
    static wchar_t DirectorySeparatorChar() { return L'\\'; }
    static wchar_t AltDirectorySeparatorChar() { return L'/'; }
    static wchar_t PathSeparator() { return L';'; }
    static wchar_t VolumeSeparatorChar() { return L':'; }

    // Results are registered GlobalAlloc blocks; the caller frees them with GlobalFree and
    // UnregisterGlobalFree (FreeResult). Only '\\' separates directories here.

    // The characters before the last '\\'; NULL for NULL, the empty text or no '\\'.
    static wchar_t* GetDirectoryName(const wchar_t* wszPath);
    // The characters after the last '\\', a copy of the path without '\\'; NULL for NULL or empty.
    static wchar_t* GetFileName(const wchar_t* wszPath);
    // The executable's directory when a new file can be created there, else the value of APPDATA
    // (the empty text when it is not set); NULL when APPDATA is too long. No trailing separator.
    static wchar_t* GetUserPreferencesPath();

    // GetUserPreferencesPath for a module path of nModuleChars characters as GetModuleFileNameW
    // gave it in a buffer of 260 (0 or 260: no usable path).
    static wchar_t* ResolvePreferencesPath(const wchar_t* wszModulePath, DWORD nModuleChars);

    // Frees a result of the functions above (NULL is ignored).
    static void FreeResult(wchar_t* wszResult);

    // Whether a new file can be created in the directory. Creates only files that do not exist
    // yet and deletes them on close; an existing file of the probe's name is never opened.
    static bool ProbeDirectoryWritable(const wchar_t* wszDirectory);

    // The name of the probe file.
    static const wchar_t* const kProbeFileName;

private:
    static wchar_t* NewBlock(const wchar_t* wszText, size_t nChars);
};

} // namespace Quor
