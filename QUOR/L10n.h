// L10n.h - localised texts. A text is asked for by context and untranslated text; the answer comes
// from the translation catalogue "<locale id>.po" in the user-preferences directory. A text the
// catalogue lacks is answered untranslated and added to the pending catalogue "<locale id>.pot",
// which is rewritten at once. Both are UTF-16 files in a gettext-like format.
#pragma once

#include <windows.h>

namespace Quor {

class DoubleKeyTextRefMap;

class CL10n {
public:
    static const int kLocaleNotSet = 127;

    // The translated text as a task-allocator copy (NULL when no directory is known).
    static wchar_t* PGetCoText(const wchar_t* wszContext, const wchar_t* wszMsgId, const wchar_t* wszExtracted,
                               const wchar_t* wszFlags, const char* szReference);
    static int GetActiveLocaleID();
    static int SetActiveLocaleID(int nId);
    static int GetUserDefaultLanguageID();
    // The cached user-preferences directory, found on first use; empty (with an error line) when
    // none can be found.
    static const wchar_t* GetDefaultDirName();
    // Empties both catalogues; the next lookup reads the files again.
    static void Clear();

    // Reads a catalogue file into the map (a missing file adds nothing); writes the map as a
    // catalogue into a file just created. False when the file cannot be read or written.
    static bool ReadCatalog(const wchar_t* wszFileName, DoubleKeyTextRefMap& map);
    static bool WriteCatalog(HANDLE hFile, const DoubleKeyTextRefMap& map);

    static DoubleKeyTextRefMap& GetTranslationMap();
    static DoubleKeyTextRefMap& GetPendingMap();

    // For tests: sets the cached directory (the preferences directory is otherwise looked up once).
    static void SetDefaultDirName(const wchar_t* wszDirectory);
};

} // namespace Quor
