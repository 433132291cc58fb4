// QUOR.h - the exported interface of QUOR.dll, shared by the library and its programs.
// Every export is declared here once. Objects cross the interface as opaque pointers.
#pragma once

#include <windows.h>

#if defined(QUOR_EXPORTS)
#define QUOR_API extern "C" __declspec(dllexport)
#elif defined(QUOR_STATIC)
// Linked into the same module (the library's own test programs).
#define QUOR_API extern "C"
#else
#define QUOR_API extern "C" __declspec(dllimport)
#endif

// Library classes, opaque to programs.
namespace Quor {
class CDestructible;
class CRttiProvider;
class CObject;
class CHandledObject;
class ConvenientWString;
class CApp;
class CIcon;
class CDC;
class CBitmap;
class CRowLayouter;
class CColLayouter;
class CLayouter;
class CLayouterRow;
class CLayouterCol;
class CLayouterCell;
class CWnd;
class CMainFrame;
class CDialog;
class CAutoDisappearDlg;
class CMenu;
class CMenuBar;
class CShortcutMenu;
class CToolBar;
class CReBar;
class CStatusBar;
class CBlank;
class CStatic;
class CProgressBar;
class CEdit;
class CButton;
class CPixelEdit;
class CColorPicker;
}

// ---------------------------------------------------------------------------------------------
// Shared records and callback types
// ---------------------------------------------------------------------------------------------

// Message hook registered on a window: false swallows the message.
typedef BOOLEAN (*WNDPROCPREPENDET)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Idle function of the main message loop, called with the frame's window handle.
typedef void (*IDLEPROC)(HWND hWnd);

// [section: icon records]
// One icon image, owned by its icon and edited in place. The header's biHeight is the image
// height (not doubled as in a file). Rows of iiXOR and iiAND run top row first, each padded to
// 32 bits. iiColors holds 16 (4 bits per pixel) or 256 (8 bits) palette words in RGBQUAD order
// (blue in the low byte), NULL for 32 bits per pixel. Mask bit 1 = transparent, the most
// significant bit of a byte is the leftmost pixel. Every block (the record and its three buffers)
// is a zero-initialised GlobalAlloc block entered into the allocation registry.
typedef struct tagICONIMAGE {
    BITMAPINFOHEADER iiHeader;
    DWORD* iiColors;
    BYTE* iiXOR;
    BYTE* iiAND;
} ICONIMAGE, *LPICONIMAGE;

// Directory entry of one image, 16 bytes, the same layout in memory and in a .ico file.
typedef struct tagICONIMAGEDIRENTRY {
    BYTE bWidth;       // low byte of the width (0 for 256)
    BYTE bHeight;      // low byte of the height (0 for 256)
    BYTE bColorCount;  // 16 for 16 colours, 0 for 256 colours and true colour
    BYTE bReserved;
    WORD wPlanes;
    WORD wBitCount;    // 4, 8 or 32
    DWORD dwBytesInRes;
    DWORD dwImageOffset;
} ICONIMAGEDIRENTRY, *LPICONIMAGEDIRENTRY;
// [end section: icon records]

// [section: window records]
// Notification of the pixel editor, sent with WM_NOTIFY: code 0x201 (WM_LBUTTONDOWN) for a click,
// 0x200 (WM_MOUSEMOVE) for a move with the left button down, on the cell (lColumn, lRow). The
// record lives on the sender's stack for the duration of the call.
typedef struct tagNMPIXELEDIT {
    NMHDR hdr;
    LONG lColumn;
    LONG lRow;
} NMPIXELEDIT, *LPNMPIXELEDIT;

// Record of one owner-drawn menu item, kept as the item's dwItemData. A zeroed GlobalAlloc block
// entered into the allocation registry; the owner frame frees it when it is destroyed.
typedef struct tagMENUITEMDATA {
    HMENU hMenu;         // the menu the item belongs to (its label is read from here)
    HICON hIcon;         // drawn in the check-mark column, NULL for none
    HICON hIconDisabled; // drawn instead while the item is greyed, NULL for none
    int nLabelWidth;     // widest label width of the popup when the item was first drawn, 0 until then
} MENUITEMDATA, *LPMENUITEMDATA;
// [end section: window records]

// ---------------------------------------------------------------------------------------------
// Core runtime: allocation registry, console, debug level, text functions
// ---------------------------------------------------------------------------------------------
// [section: core]
QUOR_API void* RegisterRecentAlloc(void* p, const char* szFile, int nLine);
QUOR_API void UnregisterRecentFree(void* p, const char* szFile, int nLine);
QUOR_API void* RegisterGlobalAlloc(void* p, const char* szFile, int nLine);
QUOR_API void* UnregisterGlobalFree(void* p, const char* szFile, int nLine);
QUOR_API int CheckForMemoryLeaks();

QUOR_API int CConsole_WriteError(const wchar_t* wszText);
QUOR_API int CConsole_WriteErrorFdw(const wchar_t* wszFormat, DWORD dwCode);
QUOR_API int CConsole_WriteInformation(const wchar_t* wszText);
QUOR_API int CConsole_WriteMessage(const wchar_t* wszText);
QUOR_API int CConsole_WriteMessageFi(const wchar_t* wszFormat, int n1, int n2, int n3, int n4, int n5);
QUOR_API int CConsole_WriteMessageFts(const wchar_t* wszFormat, const char* sz1, const char* sz2, const char* sz3,
                                      const char* sz4, const char* sz5);
QUOR_API int CConsole_WriteMessageFws(const wchar_t* wszFormat, const wchar_t* wsz1, const wchar_t* wsz2,
                                      const wchar_t* wsz3, const wchar_t* wsz4, const wchar_t* wsz5);
QUOR_API int CConsole_WriteWarning(const wchar_t* wszText);

QUOR_API int CLoggingHelper_GetDebugLevel();
QUOR_API BOOLEAN CLoggingHelper_SetDebugLevel(int nLevel);
QUOR_API const wchar_t* CLoggingHelper_GetDebugLevelName();
QUOR_API wchar_t* CLoggingHelper_GetCoDebugLevelName();
// [end section: core]

// [section: strings]
// Co texts belong to the caller (CoTaskMemFree or CString_CoFree). WString_Copy answers a registered
// GlobalAlloc block: free it with GlobalFree, then UnregisterGlobalFree.
QUOR_API wchar_t* CString_CoConcat(const wchar_t* wszA, const wchar_t* wszB);
QUOR_API wchar_t* CString_CoCopy(const wchar_t* wszText);
QUOR_API void CString_CoFree(void* pBlock);
QUOR_API wchar_t* CString_CoLeft(const wchar_t* wszText, int nCount);
QUOR_API wchar_t* CString_CoRight(const wchar_t* wszText, int nCount);
QUOR_API Quor::ConvenientWString* CString_Destruct(Quor::ConvenientWString* pString);
QUOR_API bool CString_EndsWith(const wchar_t* wszText, const wchar_t* wszSuffix);
QUOR_API int CString_IndexOfChar(const wchar_t* wszText, int ch);
QUOR_API int CString_IndexOfString(const wchar_t* wszText, const wchar_t* wszPattern);
QUOR_API int CString_LastIndexOfChar(const wchar_t* wszText, int ch);
QUOR_API int CString_LastIndexOfString(const wchar_t* wszText, const wchar_t* wszPattern);
QUOR_API bool CString_StartsWith(const wchar_t* wszText, const wchar_t* wszPrefix);
QUOR_API const wchar_t* CString_Value(Quor::ConvenientWString* pString);
QUOR_API int CString_WcsNCpy(wchar_t* wszDst, size_t nDstSize, const wchar_t* wszSrc, size_t nMaxCount);
QUOR_API wchar_t* WString_Copy(const wchar_t* wszText);
// [end section: strings]

// ---------------------------------------------------------------------------------------------
// Application object, paths, files, localisation, themes, system information
// ---------------------------------------------------------------------------------------------
// [section: runtime]
QUOR_API Quor::CApp* CApp_Construct(HINSTANCE hInstance);
QUOR_API bool CApp_Destruct(Quor::CApp* pApp);
QUOR_API bool CApp_CheckType(Quor::CApp* pApp);
QUOR_API HINSTANCE CApp_GetHInstance(Quor::CApp* pApp);
QUOR_API wchar_t CPath_DirectorySeparatorChar();
QUOR_API wchar_t CPath_AltDirectorySeparatorChar();
QUOR_API wchar_t CPath_PathSeparator();
QUOR_API wchar_t CPath_VolumeSeparatorChar();
QUOR_API wchar_t* CPath_GetCoDirectoryName(const wchar_t* wszPath);
QUOR_API wchar_t* CPath_GetCoFileName(const wchar_t* wszPath);
QUOR_API wchar_t* CPath_GetCoUserPreferencesPath();

QUOR_API bool CFile_Exists(const wchar_t* wszPath);

QUOR_API bool CThemes_Init();
QUOR_API bool CThemes_Themed();
QUOR_API BOOL CThemes_Release();
QUOR_API HRESULT CThemes_GetCurrentThemeName(wchar_t* wszThemeFileName, int nMaxNameChars, wchar_t* wszColorBuff,
                                             int nMaxColorChars, wchar_t* wszSizeBuff, int nMaxSizeChars);

QUOR_API wchar_t* CSystemInfo_GetCoVersion();
QUOR_API float CSystemInfo_GetOsVersion();

QUOR_API wchar_t* CL10n_PGetCoText(const wchar_t* wszContext, const wchar_t* wszMsgId, const wchar_t* wszExtracted,
                                   const wchar_t* wszFlags, const char* szReference);
QUOR_API wchar_t* CL10n_GetCoText(const wchar_t* wszMsgId, const wchar_t* wszExtracted, const wchar_t* wszFlags,
                                  const char* szReference);
QUOR_API int CL10n_GetActiveLocaleID();
QUOR_API int CL10n_SetActiveLocaleID(int nId);
QUOR_API int CL10n_GetUserDefaultLanguageID();
QUOR_API wchar_t* CL10n_GetCoDefaultDirName();
QUOR_API void CL10n_Clear();
// [end section: runtime]

// ---------------------------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------------------------
// [section: icons]
QUOR_API BOOLEAN CIcon_CheckType(Quor::CIcon* pIcon);
// New icon with one sample image (colour count 16, 256 or 0 for true colour). Throws the message
// text as const wchar_t* on bad arguments.
QUOR_API Quor::CIcon* CIcon_ConstructInitialIcon(int nColorCount, int nWidth, int nHeight, const wchar_t* wszPath);
// Icon read from a .ico file. Throws the message text as const wchar_t* when the file cannot be
// read; a file without usable images gives an icon without images.
QUOR_API Quor::CIcon* CIcon_ConstructFromFile(const wchar_t* wszPath);
QUOR_API BOOLEAN CIcon_Destruct(Quor::CIcon* pIcon);
// Copy of the path from the COM task allocator (the caller frees it); NULL without a path.
QUOR_API wchar_t* CIcon_GetCoFilePath(Quor::CIcon* pIcon);
QUOR_API int CIcon_GetImageCount(Quor::CIcon* pIcon);
// Images of the file read that were refused and left out (PNG-compressed ones, say); 0 for an icon
// not read from a file.
QUOR_API int CIcon_GetLeftOutImageCount(Quor::CIcon* pIcon);
// Lends image nIndex (owned by the icon); NULL when out of range.
QUOR_API ICONIMAGE* CIcon_GetImage(Quor::CIcon* pIcon, int nIndex);
QUOR_API int CIcon_GetImageColorCount(Quor::CIcon* pIcon, int nIndex);
// The icon takes ownership of the image on success; answers the index used, -1 on refusal.
QUOR_API int CIcon_InsertImage(Quor::CIcon* pIcon, int nPosition, int nColorCount, ICONIMAGE* pImage);
QUOR_API int CIcon_InsertSampleImage(Quor::CIcon* pIcon, int nPosition, int nColorCount, int nWidth, int nHeight);
QUOR_API int CIcon_RemoveImage(Quor::CIcon* pIcon, int nIndex);
QUOR_API int CIcon_SwapImage(Quor::CIcon* pIcon, int nA, int nB);
// Writes the icon and makes the path its own; on failure the old file and path stay as they were.
QUOR_API BOOLEAN CIcon_SaveAs(Quor::CIcon* pIcon, const wchar_t* wszPath);
// Bytes of the file CIcon_SaveAs would write (at most 65535 can be written); 0 when the icon cannot
// be written.
QUOR_API DWORD CIcon_GetFileByteCount(Quor::CIcon* pIcon);
// Palette entry as COLORREF; 0xFF000000 when image or entry is out of range.
QUOR_API COLORREF CIcon_GetImagePaletteColorRef(Quor::CIcon* pIcon, int nIndex, int nEntry);
QUOR_API BOOLEAN CIcon_SetImagePaletteColorRef(Quor::CIcon* pIcon, int nIndex, int nEntry, COLORREF clr);
QUOR_API int CIcon_GetImageColorTableColorIndex(Quor::CIcon* pIcon, int nIndex, COLORREF clr);
// Fills palette, colour bits and mask of an image whose header is set with the sample image.
QUOR_API BOOLEAN CIcon_CreateSampleIconBitmapsBytes(ICONIMAGE* pIconImage);
// [end section: icons]

// ---------------------------------------------------------------------------------------------
// Built-in images
// ---------------------------------------------------------------------------------------------
// [section: images]
// Built-in pictures, constant for the life of the library; callers only read them.
// ICO_<NAME>_<SIZE>_Bytes: one .ico file of one 16-colour image in a 318-byte array (a 13 x 13 file is
// 282 bytes long, followed by zeros); ICO_<NAME>_<SIZE>_ByteCount: 318.
QUOR_API const BYTE* ICO_CLOCKWISE_16_Bytes();
QUOR_API int ICO_CLOCKWISE_16_ByteCount();
QUOR_API const BYTE* ICO_COPY_13_Bytes();
QUOR_API int ICO_COPY_13_ByteCount();
QUOR_API const BYTE* ICO_COPY_16_Bytes();
QUOR_API int ICO_COPY_16_ByteCount();
QUOR_API const BYTE* ICO_COUNTERCLOCKWISE_16_Bytes();
QUOR_API int ICO_COUNTERCLOCKWISE_16_ByteCount();
QUOR_API const BYTE* ICO_ERAZER_16_Bytes();
QUOR_API int ICO_ERAZER_16_ByteCount();
QUOR_API const BYTE* ICO_EXIT_13_Bytes();
QUOR_API int ICO_EXIT_13_ByteCount();
QUOR_API const BYTE* ICO_FILLER_16_Bytes();
QUOR_API int ICO_FILLER_16_ByteCount();
QUOR_API const BYTE* ICO_INFO_16_Bytes();
QUOR_API int ICO_INFO_16_ByteCount();
QUOR_API const BYTE* ICO_NEW2_13_Bytes();
QUOR_API int ICO_NEW2_13_ByteCount();
QUOR_API const BYTE* ICO_NEW2_16_Bytes();
QUOR_API int ICO_NEW2_16_ByteCount();
QUOR_API const BYTE* ICO_OPEN2_13_Bytes();
QUOR_API int ICO_OPEN2_13_ByteCount();
QUOR_API const BYTE* ICO_OPEN2_16_Bytes();
QUOR_API int ICO_OPEN2_16_ByteCount();
QUOR_API const BYTE* ICO_PASTE_13_Bytes();
QUOR_API int ICO_PASTE_13_ByteCount();
QUOR_API const BYTE* ICO_PASTE_16_Bytes();
QUOR_API int ICO_PASTE_16_ByteCount();
QUOR_API const BYTE* ICO_PEN_16_Bytes();
QUOR_API int ICO_PEN_16_ByteCount();
QUOR_API const BYTE* ICO_PIPETTE_16_Bytes();
QUOR_API int ICO_PIPETTE_16_ByteCount();
QUOR_API const BYTE* ICO_REDO_13_Bytes();
QUOR_API int ICO_REDO_13_ByteCount();
QUOR_API const BYTE* ICO_REDO_16_Bytes();
QUOR_API int ICO_REDO_16_ByteCount();
QUOR_API const BYTE* ICO_SAVEAS_13_Bytes();
QUOR_API int ICO_SAVEAS_13_ByteCount();
QUOR_API const BYTE* ICO_SAVEAS_16_Bytes();
QUOR_API int ICO_SAVEAS_16_ByteCount();
QUOR_API const BYTE* ICO_SAVE_13_Bytes();
QUOR_API int ICO_SAVE_13_ByteCount();
QUOR_API const BYTE* ICO_SAVE_16_Bytes();
QUOR_API int ICO_SAVE_16_ByteCount();
QUOR_API const BYTE* ICO_SELECT_16_Bytes();
QUOR_API int ICO_SELECT_16_ByteCount();
QUOR_API const BYTE* ICO_UNDO_13_Bytes();
QUOR_API int ICO_UNDO_13_ByteCount();
QUOR_API const BYTE* ICO_UNDO_16_Bytes();
QUOR_API int ICO_UNDO_16_ByteCount();
QUOR_API const BYTE* ICO_WIN32SAVEAS_16_Bytes();
QUOR_API int ICO_WIN32SAVEAS_16_ByteCount();
QUOR_API const BYTE* ICO_WIN32SAVE_16_Bytes();
QUOR_API int ICO_WIN32SAVE_16_ByteCount();
QUOR_API const BYTE* ICO_ZOOMIN_13_Bytes();
QUOR_API int ICO_ZOOMIN_13_ByteCount();
QUOR_API const BYTE* ICO_ZOOMIN_16_Bytes();
QUOR_API int ICO_ZOOMIN_16_ByteCount();
QUOR_API const BYTE* ICO_ZOOMOUT_13_Bytes();
QUOR_API int ICO_ZOOMOUT_13_ByteCount();
QUOR_API const BYTE* ICO_ZOOMOUT_16_Bytes();
QUOR_API int ICO_ZOOMOUT_16_ByteCount();

// 16 x 16 bitmaps of 256 colours: colour table of 256 RGBQUADs, pixel rows of 16 indices bottom row first in a
// 1024-byte array (the first 256 bytes used). Masks: 2 RGBQUADs (black, white), 16 rows of 4 bytes, bottom row
// first, 1 = transparent. The counter-clockwise pixels are the clockwise picture mirrored; they share its colours.
QUOR_API const BYTE* BMP_CLOCKWISE_256_ColorBits();
QUOR_API int BMP_CLOCKWISE_256_ColorCount();
QUOR_API const BYTE* BMP_CLOCKWISE_256_PixelBits();
QUOR_API const BYTE* BMP_COUNTERCLOCKWISE_256_PixelBits();
QUOR_API const BYTE* BMP_HELP_256_ColorBits();
QUOR_API int BMP_HELP_256_ColorCount();
QUOR_API const BYTE* BMP_HELP_256_PixelBits();
QUOR_API const BYTE* BMP_HELP_MASK_ColorBits();
QUOR_API int BMP_HELP_MASK_ColorCount();
QUOR_API const BYTE* BMP_HELP_MASK_PixelBits();
QUOR_API const BYTE* BMP_NEW2_256_ColorBits();
QUOR_API int BMP_NEW2_256_ColorCount();
QUOR_API const BYTE* BMP_NEW2_256_PixelBits();
QUOR_API const BYTE* BMP_NEW2_MASK_ColorBits();
QUOR_API int BMP_NEW2_MASK_ColorCount();
QUOR_API const BYTE* BMP_NEW2_MASK_PixelBits();
QUOR_API const BYTE* BMP_OPEN2_256_ColorBits();
QUOR_API int BMP_OPEN2_256_ColorCount();
QUOR_API const BYTE* BMP_OPEN2_256_PixelBits();
QUOR_API const BYTE* BMP_OPEN2_MASK_ColorBits();
QUOR_API int BMP_OPEN2_MASK_ColorCount();
QUOR_API const BYTE* BMP_OPEN2_MASK_PixelBits();
// [end section: images]

// ---------------------------------------------------------------------------------------------
// Device contexts, bitmaps, clipboard, derived icons, bitmap inspection
// ---------------------------------------------------------------------------------------------
// [section: graphics]
// Clipboard. ToClipBoard puts a copy of the bitmap on the clipboard as CF_BITMAP (the caller keeps
// its bitmap). FromClipBoard reads CF_DIB (8) or CF_BITMAP (2) and answers a 16-colour (4 bits) or
// 256-colour (8 bits) DIB section owned by the caller; its stored rows run top row first.
QUOR_API BOOLEAN CBitmap_ToClipBoard(HWND hWndOwner, HBITMAP hBitmap);
QUOR_API HBITMAP CBitmap_FromClipBoard(UINT uClipFormat, WORD wBitsPerPixel, int nWidth, int nHeight);

// Icons and bitmaps made from icon images (4 and 8 bits per pixel); the caller owns the results.
QUOR_API HICON CIcon_CreateDDBIconFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                            BYTE bIgnored);
QUOR_API HICON CIcon_CreateDDBIconFromImage(ICONIMAGE* pImage, BYTE bIgnored);
QUOR_API BOOLEAN CIcon_LoadIconBitmapsFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                                BOOL bAsDDB, BYTE bIgnored, BOOL bWithMask, HBITMAP* phColor,
                                                HBITMAP* phMask);
// Colour bits and mask (top row first) as registered GlobalAlloc blocks the caller frees with
// UnregisterGlobalFree and GlobalFree.
QUOR_API BOOLEAN CIcon_LoadIconBitmapsBytesFromBytes(const BYTE* pbIcoBytes, int nByteCount, int nWidth, int nHeight,
                                                     BYTE** ppXorBits, BYTE** ppAndBits);
// The whole image nIndex (without mask) to the clipboard; the rectangle does not limit the copy.
QUOR_API BOOLEAN CIcon_ToClipBoard(Quor::CIcon* pIcon, HWND hWndOwner, int nIndex, int nLeft, int nTop, int nRight,
                                   int nBottom);
QUOR_API HICON CIcon_CreateGrayscaleIcon(HICON hIcon);
QUOR_API HICON CIcon_CreateColorscaleIcon(HICON hIcon, const COLORREF* pTable256);
QUOR_API HICON CIcon_CreateCastShadowIcon(HICON hIcon);
// These consume the given screen-format bitmap; a NULL or foreign-format bitmap throws.
QUOR_API HBITMAP CIcon_CreateGrayscaleBitmap(HBITMAP hBitmap);
QUOR_API HBITMAP CIcon_CreateColorscaleBitmap(HBITMAP hBitmap, const COLORREF* pTable256);

// Developer utilities: bitmaps from a colour table and BMP-style pixel rows, and a source-text
// report of a BMP file image.
QUOR_API HBITMAP CBitmapUtils_CreateDDBitmapFromBytes(HDC hDC, int width, int height, WORD planes, WORD bitCount,
                                                      const BYTE* colorBytes, WORD colorCount, const BYTE* pixelBytes,
                                                      BOOL flipRows);
QUOR_API HBITMAP CBitmapUtils_CreateDIBitmapFromBytes(int width, int height, WORD planes, WORD bitCount,
                                                      const BYTE* colorBytes, WORD colorCount, const BYTE* pixelBytes,
                                                      BOOL flipRows);
QUOR_API int CBitmapUtils_InspectBitmapBytes(const BYTE* bmpFileBytes, UINT length);
QUOR_API int CBitmapUtils_InspectBitmapFile(const wchar_t* wszPath);
// [end section: graphics]

// ---------------------------------------------------------------------------------------------
// Layouters
// ---------------------------------------------------------------------------------------------
// [section: layout]
// A layouter owns its lines, a line its cells, a cell the window objects registered in it (not
// their windows). Lines and cells made by the Add exports belong to their container; PopLast hands
// the last one back to the caller. Bad sizes, weights and names throw CArgumentException.
QUOR_API Quor::CColLayouter* CColLayouter_Construct();
QUOR_API bool CColLayouter_CheckType(Quor::CColLayouter* pLayouter);
QUOR_API bool CColLayouter_Destruct(Quor::CColLayouter* pLayouter);
QUOR_API Quor::CLayouterCol* CColLayouter_AddColFixedWidth(Quor::CColLayouter* pLayouter, int nWidth);
QUOR_API Quor::CLayouterCol* CColLayouter_AddColVariableWidth(Quor::CColLayouter* pLayouter, float fWeight,
                                                             int nMinimalWidth);
QUOR_API Quor::CLayouterCol* CColLayouter_First(Quor::CColLayouter* pLayouter);
QUOR_API Quor::CLayouterCol* CColLayouter_Next(Quor::CColLayouter* pLayouter, Quor::CLayouterCol* pCol);
QUOR_API Quor::CLayouterCol* CColLayouter_PopLast(Quor::CColLayouter* pLayouter);

QUOR_API Quor::CRowLayouter* CRowLayouter_Construct();
QUOR_API bool CRowLayouter_CheckType(Quor::CRowLayouter* pLayouter);
QUOR_API bool CRowLayouter_Destruct(Quor::CRowLayouter* pLayouter);
QUOR_API Quor::CLayouterRow* CRowLayouter_AddRowFixedHeight(Quor::CRowLayouter* pLayouter, int nHeight);
QUOR_API Quor::CLayouterRow* CRowLayouter_AddRowVariableHeight(Quor::CRowLayouter* pLayouter, float fWeight,
                                                              int nMinimalHeight);
QUOR_API Quor::CLayouterRow* CRowLayouter_First(Quor::CRowLayouter* pLayouter);
QUOR_API Quor::CLayouterRow* CRowLayouter_Next(Quor::CRowLayouter* pLayouter, Quor::CLayouterRow* pRow);
QUOR_API Quor::CLayouterRow* CRowLayouter_PopLast(Quor::CRowLayouter* pLayouter);

QUOR_API Quor::CLayouterCell* CLayouterCol_AddCellFixedDimension(Quor::CLayouterCol* pCol, const wchar_t* wszName,
                                                                 Quor::CWnd* pWnd, int nHeight);
QUOR_API Quor::CLayouterCell* CLayouterCol_AddCellVariableDimension(Quor::CLayouterCol* pCol,
                                                                    const wchar_t* wszName, Quor::CWnd* pWnd,
                                                                    float fWeight, int nMinimalHeight);
QUOR_API bool CLayouterCol_CheckType(Quor::CLayouterCol* pCol);
QUOR_API bool CLayouterCol_Destruct(Quor::CLayouterCol* pCol);
QUOR_API Quor::CLayouterCell* CLayouterCol_First(Quor::CLayouterCol* pCol);
QUOR_API Quor::CLayouterCell* CLayouterCol_Next(Quor::CLayouterCol* pCol, Quor::CLayouterCell* pCell);
QUOR_API Quor::CLayouterCell* CLayouterCol_PopLast(Quor::CLayouterCol* pCol);

QUOR_API Quor::CLayouterCell* CLayouterRow_AddCellFixedDimension(Quor::CLayouterRow* pRow, const wchar_t* wszName,
                                                                 Quor::CWnd* pWnd, int nWidth);
QUOR_API Quor::CLayouterCell* CLayouterRow_AddCellVariableDimension(Quor::CLayouterRow* pRow,
                                                                    const wchar_t* wszName, Quor::CWnd* pWnd,
                                                                    float fWeight, int nMinimalWidth);
QUOR_API bool CLayouterRow_CheckType(Quor::CLayouterRow* pRow);
QUOR_API bool CLayouterRow_Destruct(Quor::CLayouterRow* pRow);
QUOR_API Quor::CLayouterCell* CLayouterRow_First(Quor::CLayouterRow* pRow);
QUOR_API Quor::CLayouterCell* CLayouterRow_Next(Quor::CLayouterRow* pRow, Quor::CLayouterCell* pCell);
QUOR_API Quor::CLayouterCell* CLayouterRow_PopLast(Quor::CLayouterRow* pRow);

QUOR_API bool CLayouterCell_CheckType(Quor::CLayouterCell* pCell);
// bDestroy 1: destroys the windows too; else only their objects are deleted.
QUOR_API bool CLayouterCell_Clear(Quor::CLayouterCell* pCell, BYTE bDestroy);
QUOR_API int CLayouterCell_CountRegisteredWindows(Quor::CLayouterCell* pCell);
QUOR_API bool CLayouterCell_Destruct(Quor::CLayouterCell* pCell, BYTE bDestroy);
QUOR_API Quor::CWnd* CLayouterCell_FirstWindow(Quor::CLayouterCell* pCell);
QUOR_API Quor::CWnd* CLayouterCell_GetFirstRegisteredWindow(Quor::CLayouterCell* pCell);
QUOR_API Quor::CWnd* CLayouterCell_GetNextRegisteredWindow(Quor::CLayouterCell* pCell, Quor::CWnd* pWnd);
QUOR_API void CLayouterCell_SetPadding(Quor::CLayouterCell* pCell, int nLeft, int nTop, int nRight, int nBottom);
QUOR_API Quor::CWnd* CLayouterCell_TryGetRegisteredWindow(Quor::CLayouterCell* pCell, int nIndex);
// Modes: 0 rows with wrapping, 1 columns with wrapping, 2 side by side, 3 stacked.
QUOR_API bool CLayouterCell_UpgradeToMultipeWindows(Quor::CLayouterCell* pCell, Quor::CWnd** ppWnds, int nCount,
                                                    int nMode, int nItemWidth, int nItemHeight, int nGap);
// [end section: layout]

// ---------------------------------------------------------------------------------------------
// Windows, main frame, dialogs, assertions
// ---------------------------------------------------------------------------------------------
// [section: windows]
namespace Quor {
class CDestructible;
}

// Window base class: any object of the window family (ids 0x7FFF0023 to 0x7FFF0030).
QUOR_API bool CWnd_AddStyleFlag(Quor::CWnd* pWnd, DWORD dwFlags);
QUOR_API bool CWnd_CheckType(Quor::CWnd* pWnd);
QUOR_API bool CWnd_DestroyWindow(HWND hWnd);
QUOR_API bool CWnd_Destruct(Quor::CWnd* pWnd);
QUOR_API RECT CWnd_GetClientRect(Quor::CWnd* pWnd);
QUOR_API wchar_t* CWnd_GetCoFileOpenDialog(HWND hWndOwner, const wchar_t* wszTitle, const wchar_t* wszInitialDir,
                                           const wchar_t* wszFilter, int nFilterIndex, DWORD dwFlags);
QUOR_API wchar_t* CWnd_GetCoFileSaveAsDialog(HWND hWndOwner, const wchar_t* wszTitle,
                                             const wchar_t* wszInitialDir, const wchar_t* wszInitialFileName,
                                             const wchar_t* wszFilter, int nFilterIndex, DWORD dwFlags);
QUOR_API wchar_t* CWnd_GetCoText(Quor::CWnd* pWnd);
QUOR_API COLORREF CWnd_GetColorDialog(HWND hWndOwner, COLORREF crInitial);
QUOR_API HWND CWnd_GetHWnd(Quor::CWnd* pWnd);
QUOR_API SIZE CWnd_GetMinSize(Quor::CWnd* pWnd);
QUOR_API HWND CWnd_GetParentHWnd(Quor::CWnd* pWnd);
QUOR_API bool CWnd_HasWindowProcPrependet(Quor::CWnd* pWnd);
QUOR_API bool CWnd_IsSysColor(Quor::CWnd* pWnd, int nValue);
QUOR_API int CWnd_MessageBox(HWND hWndOwner, const wchar_t* wszText, const wchar_t* wszCaption, UINT uType);
QUOR_API void CWnd_RegisterWindowProcPrependet(Quor::CWnd* pWnd, WNDPROCPREPENDET pfnPrependet);
QUOR_API bool CWnd_RemoveStyleFlag(Quor::CWnd* pWnd, DWORD dwFlags);
QUOR_API bool CWnd_SetFont(Quor::CWnd* pWnd, const wchar_t* wszFace, int nPoints, int nWeight);
QUOR_API void CWnd_SetMinSize(Quor::CWnd* pWnd, int cx, int cy);
QUOR_API void CWnd_SetText(Quor::CWnd* pWnd, const wchar_t* wszText);

// Main frame and the message loop of normal operation.
QUOR_API void CMainFrame_AddDestructible(Quor::CDestructible* pDestructible);
QUOR_API bool CMainFrame_CheckType(Quor::CMainFrame* pFrame);
QUOR_API Quor::CMainFrame* CMainFrame_Construct(int nBackground);
QUOR_API bool CMainFrame_Destruct(Quor::CMainFrame* pFrame);
QUOR_API HACCEL CMainFrame_GetAcceleratorTable(Quor::CMainFrame* pFrame);
QUOR_API bool CMainFrame_LayouterRegister(Quor::CMainFrame* pFrame, Quor::CLayouter* pLayouter);
QUOR_API Quor::CLayouter* CMainFrame_LayouterUnregister(Quor::CMainFrame* pFrame);
QUOR_API bool CMainFrame_MainContentRegister(Quor::CMainFrame* pFrame, Quor::CWnd* pWnd);
QUOR_API Quor::CWnd* CMainFrame_MainContentUnregister(Quor::CMainFrame* pFrame);
QUOR_API void CMainFrame_PostQuitMessage(int nExitCode);
QUOR_API void CMainFrame_RegisterWindowProcPrependet(Quor::CMainFrame* pFrame, WNDPROCPREPENDET pfnPrependet);
QUOR_API int CMainFrame_Run(Quor::CMainFrame* pFrame, IDLEPROC pfnIdle);
QUOR_API HACCEL CMainFrame_SetAcceleratorTable(Quor::CMainFrame* pFrame, HACCEL hAccel);
QUOR_API void CMainFrame_SetFileNameToWindowTitle(Quor::CMainFrame* pFrame, const wchar_t* wszPath);
QUOR_API void CMainFrame_SetFileNameToWindowTitleForHWnd(HWND hWnd, const wchar_t* wszPath);
QUOR_API HWND CMainFrame_Show(Quor::CMainFrame* pFrame, const wchar_t* wszClassName, const wchar_t* wszTitle,
                              SIZE size, int nShowCommand);
QUOR_API void CMainFrame_Sleep(DWORD dwMilliseconds);

// Dialogs built in memory.
QUOR_API void CDialog_AddControl(Quor::CDialog* pDialog, DWORD dwStyle, DWORD dwExStyle, short x, short y, short cx,
                                 short cy, WORD wId, WORD wClassAtom, const wchar_t* wszText, WORD wExtra);
QUOR_API bool CDialog_CheckType(Quor::CDialog* pDialog);
QUOR_API Quor::CDialog* CDialog_ConstructDialog(HWND hWndParent, const wchar_t* wszTitle, int nInitialSize,
                                                int nBackground);
QUOR_API bool CDialog_Destruct(Quor::CDialog* pDialog, bool bDestroyWindow);
QUOR_API wchar_t* CDialog_GetCoFontFace(Quor::CDialog* pDialog);
QUOR_API int CDialog_GetFontSize(Quor::CDialog* pDialog);
QUOR_API int CDialog_GetInitialSize(Quor::CDialog* pDialog);
QUOR_API int CDialog_Run(Quor::CDialog* pDialog, bool bIgnored);
QUOR_API bool CDialog_SetFont(Quor::CDialog* pDialog, const wchar_t* wszFace, int nPoints, int nWeight);
// [end section: windows]

// [section: menus and bars]
// Bars and menus of the main frame. The frame owns its menu bar, tool bar or re bar, status bar and
// the bitmaps, icons and records handed to its menus' items.
QUOR_API Quor::CReBar* CMainFrame_GetReBar(Quor::CMainFrame* pFrame);
QUOR_API Quor::CStatusBar* CMainFrame_GetStatusBar(Quor::CMainFrame* pFrame);
QUOR_API Quor::CToolBar* CMainFrame_GetToolBar(Quor::CMainFrame* pFrame);
QUOR_API HWND CMainFrame_HToolBar(Quor::CMainFrame* pFrame);
QUOR_API Quor::CMenuBar* CMainFrame_MenuBar(Quor::CMainFrame* pFrame);
QUOR_API bool CMainFrame_MenuBarApplyForHwnd(Quor::CMainFrame* pFrame, HWND hWnd);
// A 13 x 13 check-mark bitmap of the icon on the menu colour, owned by the caller.
QUOR_API HBITMAP CMainFrame_PrepareMenuItemBitmapFromIcon(Quor::CMainFrame* pFrame, HICON hIcon, int nInsetX,
                                                          int nInsetY);
QUOR_API Quor::CReBar* CMainFrame_ReBarCreateAndRegister(Quor::CMainFrame* pFrame, HWND hWndParent, UINT uKey,
                                                         int nBitmapSize, WORD wCount);
QUOR_API Quor::CStatusBar* CMainFrame_StatusBarCreateAndRegister(Quor::CMainFrame* pFrame, HWND hWndParent, UINT uId,
                                                                 int nParts, float* pfFractions);
QUOR_API Quor::CToolBar* CMainFrame_ToolBarCreateAndRegister(Quor::CMainFrame* pFrame, HWND hWndParent, UINT uId,
                                                             int nBitmapSize, WORD wCount);

// Popup menus of the menu bar. Item ids are command ids.
QUOR_API bool CMenu_AppendMenuEntry(Quor::CMenu* pMenu, UINT uId, const wchar_t* wszText);
QUOR_API bool CMenu_AppendMenuPopup(Quor::CMenu* pMenu, HMENU hSubMenu, const wchar_t* wszText);
QUOR_API bool CMenu_AppendMenuSeparator(Quor::CMenu* pMenu);
QUOR_API bool CMenu_CheckMenuItem(Quor::CMenu* pMenu, UINT uId, bool bCheck);
QUOR_API bool CMenu_CheckType(Quor::CMenu* pMenu);
QUOR_API Quor::CMenu* CMenu_Construct(Quor::CMainFrame* pOwner);
QUOR_API bool CMenu_Destruct(Quor::CMenu* pMenu);
QUOR_API int CMenu_EnableMenuItem(Quor::CMenu* pMenu, UINT uId, UINT uFlags);
QUOR_API HMENU CMenu_GetHMenu(Quor::CMenu* pMenu);
QUOR_API bool CMenu_ModifyMenuEntryToOwnerdraw(Quor::CMenu* pMenu, UINT uId);
QUOR_API bool CMenu_SetMenuItemBitmaps(Quor::CMenu* pMenu, UINT uId, HBITMAP hUnchecked, HBITMAP hChecked);
QUOR_API bool CMenu_SetMenuItemIcon(Quor::CMenu* pMenu, UINT uId, HICON hNormal, HICON hDisabled);

// The frame's menu bar (made by the frame, owned by it).
QUOR_API bool CMenuBar_AppendEntry(Quor::CMenuBar* pMenuBar, UINT uId, const wchar_t* wszText);
QUOR_API bool CMenuBar_AppendMenu(Quor::CMenuBar* pMenuBar, HMENU hPopup, const wchar_t* wszText);
QUOR_API bool CMenuBar_CheckType(Quor::CMenuBar* pMenuBar);
QUOR_API Quor::CMenuBar* CMenuBar_Construct(Quor::CMainFrame* pFrame);
QUOR_API bool CMenuBar_DestructWeak(Quor::CMenuBar* pMenuBar);
QUOR_API int CMenuBar_EnableMenuItem(Quor::CMenuBar* pMenuBar, UINT uId, UINT uFlags);
QUOR_API HMENU CMenuBar_GetHMenuBar(Quor::CMenuBar* pMenuBar);

// Context menus, tracked at a screen position; the object owns its menu.
QUOR_API bool CShortcutMenu_AppendMenuEntry(Quor::CShortcutMenu* pMenu, UINT uId, const wchar_t* wszText);
QUOR_API bool CShortcutMenu_AppendMenuPopup(Quor::CShortcutMenu* pMenu, HMENU hSubMenu, const wchar_t* wszText);
QUOR_API bool CShortcutMenu_AppendMenuSeparator(Quor::CShortcutMenu* pMenu);
QUOR_API bool CShortcutMenu_CheckMenuItem(Quor::CShortcutMenu* pMenu, UINT uId, bool bCheck);
QUOR_API bool CShortcutMenu_CheckType(Quor::CShortcutMenu* pMenu);
QUOR_API Quor::CShortcutMenu* CShortcutMenu_CreateShortcutMenu(Quor::CMainFrame* pReceiver);
QUOR_API bool CShortcutMenu_Destruct(Quor::CShortcutMenu* pMenu);
QUOR_API int CShortcutMenu_EnableMenuItem(Quor::CShortcutMenu* pMenu, UINT uId, UINT uFlags);
QUOR_API HMENU CShortcutMenu_GetHShortcutMenu(Quor::CShortcutMenu* pMenu);
QUOR_API int CShortcutMenu_Track(Quor::CShortcutMenu* pMenu, UINT uFlags, int x, int y);

// Tool bar, re bar and status bar (made and owned by the frame).
QUOR_API int CToolBar_AddButton(Quor::CToolBar* pToolBar, HBITMAP hImage, HBITMAP hMask, int nCommandId, BYTE bState,
                                BYTE bStyle, int nSpare, bool bSeparator, bool bAutosize);
QUOR_API void CToolBar_CheckButton(Quor::CToolBar* pToolBar, int nCommandId, bool bChecked);
QUOR_API void CToolBar_EnableButton(Quor::CToolBar* pToolBar, int nCommandId, bool bEnabled);
QUOR_API void CToolBar_SetButtonToolTip(Quor::CToolBar* pToolBar, UINT uCommandId, const wchar_t* wszText);
QUOR_API HWND CToolBar_Show(Quor::CToolBar* pToolBar);
QUOR_API Quor::CToolBar* CReBar_GetFistToolBar(Quor::CReBar* pReBar);
QUOR_API HWND CReBar_Show(Quor::CReBar* pReBar);
QUOR_API wchar_t* CStatusBar_GetCoText(Quor::CStatusBar* pStatusBar, int nPart);
QUOR_API wchar_t* CStatusBar_GetText(Quor::CStatusBar* pStatusBar, int nPart);
QUOR_API void CStatusBar_SetText(Quor::CStatusBar* pStatusBar, WPARAM wPart, const wchar_t* wszText);
// [end section: menus and bars]

// [section: controls]
// Pixel editor. Colour values are palette indices for 4- and 8-bit images and raw 32-bit pixels
// otherwise; masks are 1 for transparent. Palette entries: GetColorTableAARRGGBB answers the
// stored word, Get/SetPaletteColor take COLORREF. Every change is one undo step (a stroke of
// SetPixel calls with appendToLastAction after the first pixel included). Destroy with CWnd_Destruct.
QUOR_API Quor::CPixelEdit* CPixelEdit_ConstructIconEditor(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy);
QUOR_API bool CPixelEdit_CheckType(Quor::CPixelEdit* pEdit);
QUOR_API bool CPixelEdit_SetIconImage(Quor::CPixelEdit* pEdit, ICONIMAGE* pImage);
QUOR_API ICONIMAGE* CPixelEdit_GetIconImage(Quor::CPixelEdit* pEdit);
QUOR_API void CPixelEdit_SetZoom(Quor::CPixelEdit* pEdit, LONG lZoom);
QUOR_API LONG CPixelEdit_GetZoom(Quor::CPixelEdit* pEdit);
QUOR_API bool CPixelEdit_GetPixel(Quor::CPixelEdit* pEdit, LONG lColumn, LONG lRow, DWORD* pdwColor, BYTE* pbMask);
QUOR_API bool CPixelEdit_SetPixel(Quor::CPixelEdit* pEdit, LONG lColumn, LONG lRow, DWORD dwColor, BYTE bMask,
                                  BYTE bAppendToLastAction);
QUOR_API bool CPixelEdit_Fill(Quor::CPixelEdit* pEdit, LONG lColumn, LONG lRow, DWORD dwColor);
// Pastes a 1-, 4- or 8-bit bitmap into the inclusive region of a 4- or 8-bit image.
QUOR_API bool CPixelEdit_ReplaceRegion(Quor::CPixelEdit* pEdit, HBITMAP hSource, RECT rcRegion, BYTE bFlipRows);
QUOR_API DWORD CPixelEdit_GetColorTableAARRGGBB(Quor::CPixelEdit* pEdit, int nIndex);
QUOR_API bool CPixelEdit_GetPaletteColor(Quor::CPixelEdit* pEdit, int nIndex, DWORD* pdwColor);
QUOR_API bool CPixelEdit_SetPaletteColor(Quor::CPixelEdit* pEdit, int nIndex, COLORREF crColor);
QUOR_API POINT CPixelEdit_GetSelectionOrigin(Quor::CPixelEdit* pEdit);
QUOR_API POINT CPixelEdit_GetSelectionTerminus(Quor::CPixelEdit* pEdit);
QUOR_API bool CPixelEdit_SetSelectionOrigin(Quor::CPixelEdit* pEdit, LONG lColumn, LONG lRow);
QUOR_API bool CPixelEdit_SetSelectionTerminus(Quor::CPixelEdit* pEdit, LONG lColumn, LONG lRow);
QUOR_API LONG CPixelEdit_GetPreferredUndoRedoStackSize(Quor::CPixelEdit* pEdit);
QUOR_API void CPixelEdit_SetPreferredUndoRedoStackSize(Quor::CPixelEdit* pEdit, LONG lSize);
QUOR_API LONG CPixelEdit_CountUndoChain(Quor::CPixelEdit* pEdit);
QUOR_API LONG CPixelEdit_CountRedoChain(Quor::CPixelEdit* pEdit);
QUOR_API void CPixelEdit_ClearUndoChain(Quor::CPixelEdit* pEdit);
QUOR_API void CPixelEdit_ClearRedoChain(Quor::CPixelEdit* pEdit);
QUOR_API bool CPixelEdit_Undo(Quor::CPixelEdit* pEdit);
QUOR_API bool CPixelEdit_Redo(Quor::CPixelEdit* pEdit);
// Blank canvas windows ("BlankWindow"): a canvas on black, a plane on the button face. React to
// them with a hook. Destruct destroys the window, then the object (and its layouter).
QUOR_API Quor::CBlank* CBlank_ConstructCanvas(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy);
QUOR_API Quor::CBlank* CBlank_ConstructPlane(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy, BYTE bPlane);
QUOR_API bool CBlank_CheckType(Quor::CBlank* pBlank);
QUOR_API bool CBlank_Destruct(Quor::CBlank* pBlank);
QUOR_API HWND CBlank_Show(Quor::CBlank* pBlank);
QUOR_API void CBlank_RegisterWindowProcPrependet(Quor::CBlank* pBlank, WNDPROCPREPENDET pfnPrependet);
QUOR_API Quor::CLayouter* CBlank_GetLayouter(Quor::CBlank* pBlank);
// The blank owns the new layouter; the previous one is handed back undeleted.
QUOR_API Quor::CLayouter* CBlank_SetLayouter(Quor::CBlank* pBlank, Quor::CLayouter* pLayouter);
QUOR_API HBRUSH CBlank_GetBackBrush(Quor::CBlank* pBlank);
QUOR_API HBRUSH CBlank_SetBackBrush(Quor::CBlank* pBlank, HBRUSH hBrush);
QUOR_API UINT CBlank_GetFrameEdge(Quor::CBlank* pBlank);
QUOR_API UINT CBlank_SetFrameEdge(Quor::CBlank* pBlank, UINT uEdge);
QUOR_API UINT CBlank_GetFrameFlags(Quor::CBlank* pBlank);
QUOR_API UINT CBlank_SetFrameFlags(Quor::CBlank* pBlank, UINT uFlags);
// OpenGL rendering context for any window, current on the calling thread; the caller owns both
// handles and gives them back with CBlank_DisableOpenGL.
QUOR_API void CBlank_EnableOpenGL(HWND hWnd, HDC* phDC, HGLRC* phGLRC, BYTE bColorBits, BYTE bDepthBits);
QUOR_API void CBlank_DisableOpenGL(HWND hWnd, HDC hDC, HGLRC hGLRC);

// Colour picker ("ColorPickerWindow"): a grid of colour cells, one active. The parent gets
// WM_COMMAND (id, new index) when a press picks another cell, WM_COMMAND (LOWORD(id), 0) on every
// release and WM_NOTIFY with code WM_LBUTTONDBLCLK on a double click. Background: a system colour
// index or a COLORREF.
QUOR_API Quor::CColorPicker* CColorPicker_Construct(HWND hWndParent, UINT uId, int x, int y, int cx, int cy,
                                                    int nColumns, int nRows, DWORD dwBackground, DWORD dwStyle);
QUOR_API bool CColorPicker_Destruct(Quor::CColorPicker* pPicker);
QUOR_API bool CColorPicker_CheckType(Quor::CColorPicker* pPicker);
QUOR_API int CColorPicker_GetActiveColorIndex(Quor::CColorPicker* pPicker);
QUOR_API int CColorPicker_SetActiveColorIndex(Quor::CColorPicker* pPicker, int nIndex);
QUOR_API HBRUSH CColorPicker_GetBackGroundBrush(Quor::CColorPicker* pPicker);
// (columns, rows) as cx, cy.
QUOR_API SIZE CColorPicker_GetCellCount(Quor::CColorPicker* pPicker);
QUOR_API SIZE CColorPicker_SetCellCount(Quor::CColorPicker* pPicker, int nColumns, int nRows);
QUOR_API COLORREF CColorPicker_GetColor(Quor::CColorPicker* pPicker, int nIndex);
QUOR_API COLORREF CColorPicker_SetColor(Quor::CColorPicker* pPicker, int nIndex, COLORREF crColor);
QUOR_API UINT CColorPicker_GetFrameEdge(Quor::CColorPicker* pPicker);
QUOR_API UINT CColorPicker_SetFrameEdge(Quor::CColorPicker* pPicker, UINT uEdge);
QUOR_API UINT CColorPicker_GetFrameFlags(Quor::CColorPicker* pPicker);
QUOR_API UINT CColorPicker_SetFrameFlags(Quor::CColorPicker* pPicker, UINT uFlags);
QUOR_API bool CColorPicker_GetQuatraticCell(Quor::CColorPicker* pPicker);
QUOR_API BYTE CColorPicker_SetQuatraticCell(Quor::CColorPicker* pPicker, BYTE bSquare);
// Buttons. Push, bitmap and icon buttons are plain system buttons; owner-drawn buttons notify
// their parent with WM_NOTIFY (NMHDR code = the mouse message: 0x201/0x202 left press/release, the
// release followed by WM_COMMAND with the control id and LPARAM 0; 0x204/0x205 right, 0x203/0x206
// double clicks). Images: shared 0 hands the image to the button, 1 leaves it with the caller.
// Destroy with CWnd_Destruct.
QUOR_API Quor::CButton* CButton_ConstructPushButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy,
                                                    BYTE bFlat, BYTE bIsDefault);
QUOR_API Quor::CButton* CButton_ConstructBitmapButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy,
                                                      BYTE bFlat);
QUOR_API Quor::CButton* CButton_ConstructIconButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy,
                                                    BYTE bFlat);
// dwKind: BS_AUTOCHECKBOX (check-box-like) or BS_AUTORADIOBUTTON (radio-like), optionally with WS_GROUP.
QUOR_API Quor::CButton* CButton_ConstructOwnerdrawButton(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy,
                                                         BYTE bFlat, DWORD dwKind);
QUOR_API bool CButton_CheckType(Quor::CButton* pButton);
QUOR_API HWND CButton_Show(Quor::CButton* pButton);
QUOR_API bool CButton_GetChecked(Quor::CButton* pButton);
QUOR_API bool CButton_GetCheckedForHWnd(HWND hWnd);
QUOR_API void CButton_SetChecked(Quor::CButton* pButton, BYTE bChecked);
QUOR_API void CButton_SetCheckedForHWnd(HWND hWnd, BYTE bChecked);
QUOR_API bool CButton_GetFocusRect(Quor::CButton* pButton);
QUOR_API void CButton_SetFocusRect(Quor::CButton* pButton, BYTE bOn);
QUOR_API bool CButton_SetBitmap(Quor::CButton* pButton, HBITMAP hBitmap, BYTE bShared);
QUOR_API bool CButton_SetIcon(Quor::CButton* pButton, HICON hIcon, BYTE bShared);
// 0xFF000000 when no colour is set (or the button is not owner-drawn).
QUOR_API COLORREF CButton_GetOwnerdrawBgColor(Quor::CButton* pButton);
QUOR_API COLORREF CButton_GetOwnerdrawBgColorForHWnd(HWND hWnd);
QUOR_API void CButton_SetOwnerdrawBgColor(Quor::CButton* pButton, COLORREF crColor);
QUOR_API bool CButton_SetOwnerdrawBgColorForHWnd(HWND hWnd, COLORREF crColor);
QUOR_API COLORREF CButton_GetOwnerdrawFocusPenColor(Quor::CButton* pButton);
QUOR_API void CButton_SetOwnerdrawFocusPenColor(Quor::CButton* pButton, COLORREF crColor);
QUOR_API int CButton_GetOwnerdrawFocusPenStyle(Quor::CButton* pButton);
QUOR_API bool CButton_SetOwnerdrawFocusPenStyle(Quor::CButton* pButton, int nStyle);
QUOR_API bool CButton_GetOwnerdrawOrder(Quor::CButton* pButton);
QUOR_API void CButton_SetOwnerdrawOrder(Quor::CButton* pButton, BYTE bOn);
QUOR_API bool CButton_GetOwnerdrawOrientation(Quor::CButton* pButton);
QUOR_API void CButton_SetOwnerdrawOrientation(Quor::CButton* pButton, BYTE bOn);
QUOR_API bool CButton_GetStateSensitivityLButtonUp(Quor::CButton* pButton);
QUOR_API void CButton_SetStateSensitivityLButtonUp(Quor::CButton* pButton, BYTE bOn);
QUOR_API bool CButton_GetStateSensitivityRButtonUp(Quor::CButton* pButton);
QUOR_API void CButton_SetStateSensitivityRButtonUp(Quor::CButton* pButton, BYTE bOn);

// Static, edit and progress controls: plain system controls. The CStatic_ operations accept a
// progress bar as well (same family). Destroy with CWnd_Destruct.
QUOR_API Quor::CStatic* CStatic_ConstructLabel(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy,
                                               BYTE bFramed);
QUOR_API Quor::CStatic* CStatic_ConstructBitmap(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy,
                                                BYTE bFramed);
QUOR_API Quor::CStatic* CStatic_ConstructIcon(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy,
                                              BYTE bFramed);
QUOR_API bool CStatic_CheckType(Quor::CStatic* pStatic);
QUOR_API bool CStatic_SetBitmap(Quor::CStatic* pStatic, HBITMAP hBitmap, BYTE bShared);
QUOR_API bool CStatic_SetIcon(Quor::CStatic* pStatic, HICON hIcon, BYTE bShared);
QUOR_API HWND CStatic_Show(Quor::CStatic* pStatic);
// A multi-line edit field; its constructor throws its message text as const wchar_t*.
QUOR_API Quor::CEdit* CEdit_Construct(HWND hWndParent, HMENU hId, int x, int y, int cx, int cy);
QUOR_API bool CEdit_CheckType(Quor::CEdit* pEdit);
QUOR_API HWND CEdit_Show(Quor::CEdit* pEdit);
// [end section: controls]
