/*
 * Builds the fixtures of the pixel editor tests: an icon image in memory, indexed DIB sections and
 * a parent window that logs notifications. CTestImage owns the colour, mask and palette buffers
 * and hands out an ICONIMAGE that points into them, so edits made through that structure show up
 * directly in Color, Mask and Snapshot. Rows are padded to 32 bits in images and sections alike,
 * but an image stores its top row first and a section its bottom row first. CNotifyParent passes
 * its own address through window creation to its window procedure, which appends WM_NOTIFY
 * messages to the object's list.
 */
#include "tests/pixeledit/PixelEditTestSupport.h"

#include "tests/common/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace PixelEditTest {

namespace {

// One application object for the program: the window map lives in it and its instance is the
// test program's.
const bool g_bAppObject = (QuorTest::UseApplicationObject(), true);

const wchar_t kParentClass[] = L"QuorPixelEditTestParent";

} // namespace

CTestImage::CTestImage(WORD wBitCount, LONG lWidth, LONG lHeight)
{
    ZeroMemory(&_image, sizeof(_image));
    _image.iiHeader.biSize = sizeof(BITMAPINFOHEADER);
    _image.iiHeader.biWidth = lWidth;
    _image.iiHeader.biHeight = lHeight;
    _image.iiHeader.biPlanes = 1;
    _image.iiHeader.biBitCount = wBitCount;
    // Rounds the row up to whole 32-bit units: 9 pixels of 4 bits are 36 bits, (36 + 31) / 32 = 2
    // units, 8 bytes.
    _xorStride = (((size_t)lWidth * wBitCount + 31) / 32) * 4;
    _andStride = (((size_t)lWidth + 31) / 32) * 4;
    _xor.assign(_xorStride * (size_t)lHeight, 0);
    _and.assign(_andStride * (size_t)lHeight, 0);
    // The structure borrows the vectors' storage, so they must not be resized after this point.
    _image.iiXOR = _xor.data();
    _image.iiAND = _and.data();
    // Other depths keep an empty palette and a NULL iiColors, so Palette() must not be called on
    // them.
    if (wBitCount == 4 || wBitCount == 8) {
        _colors.resize(wBitCount == 4 ? 16 : 256);
        // The mask matters only for entry 255, whose product 0x010100FD needs 25 bits and becomes
        // 0x000100FD.
        for (size_t i = 0; i < _colors.size(); ++i)
            _colors[i] = (DWORD)(0x00010203u * i) & 0x00FFFFFFu;
        _image.iiColors = _colors.data();
    }
}

DWORD CTestImage::Color(LONG x, LONG y) const
{
    const BYTE* p = _xor.data() + (size_t)y * _xorStride;
    switch (_image.iiHeader.biBitCount) {
    // The even column is the high nibble of its byte, the odd column the low one.
    case 4: return (x % 2) ? (p[x / 2] & 0x0F) : (p[x / 2] >> 4);
    case 8: return p[x];
    default: {
        DWORD dw;
        memcpy(&dw, p + 4 * (size_t)x, 4);
        return dw;
    }
    }
}

BYTE CTestImage::Mask(LONG x, LONG y) const
{
    // The leftmost pixel is the top bit. For x = 10 this reads byte 1, shifted right by 7 - 2 = 5.
    return (_and[(size_t)y * _andStride + (size_t)x / 8] >> (7 - x % 8)) & 1;
}

void CTestImage::SetColor(LONG x, LONG y, DWORD dwValue)
{
    BYTE* p = _xor.data() + (size_t)y * _xorStride;
    switch (_image.iiHeader.biBitCount) {
    case 4:
        if (x % 2)
            p[x / 2] = (BYTE)((p[x / 2] & 0xF0) | (dwValue & 0x0F));
        else
            p[x / 2] = (BYTE)((p[x / 2] & 0x0F) | ((dwValue & 0x0F) << 4));
        break;
    case 8: p[x] = (BYTE)dwValue; break;
    default: memcpy(p + 4 * (size_t)x, &dwValue, 4); break;
    }
}

void CTestImage::SetMask(LONG x, LONG y, BYTE bMask)
{
    BYTE& b = _and[(size_t)y * _andStride + (size_t)x / 8];
    const BYTE bBit = (BYTE)(0x80 >> (x % 8));
    b = bMask ? (BYTE)(b | bBit) : (BYTE)(b & ~bBit);
}

std::vector<BYTE> CTestImage::Snapshot() const
{
    std::vector<BYTE> v(_xor);
    v.insert(v.end(), _and.begin(), _and.end());
    const BYTE* pColors = reinterpret_cast<const BYTE*>(_colors.data());
    v.insert(v.end(), pColors, pColors + _colors.size() * sizeof(DWORD));
    return v;
}

HBITMAP CreateIndexedSection(WORD wBitCount, int nWidth, int nHeight, const std::vector<DWORD>& palette,
                             const std::vector<std::vector<BYTE>>& storedRows)
{
    // Room for 256 colours whatever the depth; the palette passed in must not be longer.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFO* pbmi = reinterpret_cast<BITMAPINFO*>(info.data());
    pbmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    pbmi->bmiHeader.biWidth = nWidth;
    pbmi->bmiHeader.biHeight = nHeight;
    pbmi->bmiHeader.biPlanes = 1;
    pbmi->bmiHeader.biBitCount = wBitCount;
    pbmi->bmiHeader.biCompression = BI_RGB;
    pbmi->bmiHeader.biClrUsed = (DWORD)palette.size();
    // A DWORD 0x00RRGGBB has the byte order of an RGBQUAD, blue first, so the entries can be
    // copied as they are.
    memcpy(pbmi->bmiColors, palette.data(), palette.size() * sizeof(DWORD));
    void* pvBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, pbmi, DIB_RGB_COLORS, &pvBits, NULL, 0);
    if (!hBitmap || !pvBits)
        return NULL;
    const size_t stride = (((size_t)nWidth * wBitCount + 31) / 32) * 4;
    BYTE* pBits = static_cast<BYTE*>(pvBits);
    // The nibbles and bits below are only ORed in, so they need a zeroed start; cells missing from
    // storedRows keep index 0.
    memset(pBits, 0, stride * (size_t)nHeight);
    // With a positive height the first stored row is the bottom row of the picture.
    for (int y = 0; y < nHeight && y < (int)storedRows.size(); ++y) {
        BYTE* pRow = pBits + (size_t)y * stride;
        for (int x = 0; x < nWidth && x < (int)storedRows[y].size(); ++x) {
            const BYTE v = storedRows[y][x];
            if (wBitCount == 8)
                pRow[x] = v;
            else if (wBitCount == 4)
                pRow[x / 2] |= (x % 2) ? (BYTE)(v & 0x0F) : (BYTE)((v & 0x0F) << 4);
            else if (v)
                pRow[x / 8] |= (BYTE)(0x80 >> (x % 8));
        }
    }
    ::GdiFlush();
    return hBitmap;
}

CNotifyParent::CNotifyParent() : _hWnd(NULL)
{
    WNDCLASSEXW wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WndProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = kParentClass;
    wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
    // The class outlives each window, so only the first parent registers it.
    if (!::GetClassInfoExW(wc.hInstance, kParentClass, &wc))
        ::RegisterClassExW(&wc);
    _hWnd = ::CreateWindowExW(0, kParentClass, L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, NULL, NULL,
                              ::GetModuleHandleW(NULL), this);
}

CNotifyParent::~CNotifyParent()
{
    if (_hWnd)
        ::DestroyWindow(_hWnd);
}

LRESULT CALLBACK CNotifyParent::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Stores the object's address, then goes on to DefWindowProcW, whose result lets the creation
    // continue.
    if (uMsg == WM_NCCREATE) {
        CREATESTRUCTW* pcs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)pcs->lpCreateParams);
    } else if (uMsg == WM_NOTIFY) {
        CNotifyParent* pThis = reinterpret_cast<CNotifyParent*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        // Each WM_NOTIFY is read as NMPIXELEDIT, so only controls that send this structure may be
        // children of this window.
        const NMPIXELEDIT* pnm = reinterpret_cast<const NMPIXELEDIT*>(lParam);
        if (pThis && pnm)
            pThis->notices.push_back({pnm->hdr.hwndFrom, pnm->hdr.idFrom, pnm->hdr.code, pnm->lColumn, pnm->lRow,
                                      wParam});
        return 0;
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

} // namespace PixelEditTest
