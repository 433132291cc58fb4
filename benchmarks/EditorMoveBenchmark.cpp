// EditorMoveBenchmark.cpp - times the editor frame's handling of one drawing move (a pixel-editor
// notification of a drag) with the Pen and the Eraser, at the debug level the editor sets at
// start, with the console text going to the process console and with no console.
// Not a test. The rows (case, milliseconds, reference name, reference milliseconds, TAB-separated)
// and the comment lines (starting with '#') go to the file named by the first argument, or to
// standard output without one: run on a terminal, standard output is the console being timed.
#include "benchmarks/BenchmarkClock.h"
#include "QUOR/Console.h"
#include "QUOR/QUOR.h"
#include "Quor_Wrapper/QuorAPI.h"
#include "Quor_Wrapper/QuorMenuAPI.h"
#include "Quor_Wrapper/QuorWindowAPI.h"
#include "Zembrax_Icon_Editor/EditedIcon.h"
#include "Zembrax_Icon_Editor/IconEditApp.h"
#include "Zembrax_Icon_Editor/IconEditMainFrame.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Benchmark::Now;
using Benchmark::Pump;

// No console, as for a program whose standard output is no console.
class CNoConsole : public Quor::IConsoleSink {
public:
    bool IsAvailable() override { return false; }
    int Write(WORD, const wchar_t*, int) override { return 0; }
};

class CMoves {
public:
    CMoves(CIconEditMainFrame* pFrame, HWND hFrame) : _pFrame(pFrame), _hFrame(hFrame) {}

    void Notify(UINT uCode, LONG lColumn, LONG lRow)
    {
        NMPIXELEDIT nm = {};
        nm.hdr.hwndFrom = _pFrame->GetPixelEdit()->GetHWnd();
        nm.hdr.idFrom = IDC_PIXELEDIT;
        nm.hdr.code = uCode;
        nm.lColumn = lColumn;
        nm.lRow = lRow;
        ::SendMessageW(_hFrame, WM_NOTIFY, IDC_PIXELEDIT, (LPARAM)&nm);
    }

    // Best mean time of one move of the tool, in milliseconds. A sample is one stroke over every
    // cell of the 16 x 16 image (each move changes its pixel: the Eraser's and the Pen's strokes
    // take turns), timed without its press; the repaints it asks for come between the samples.
    double BestMove(UINT uTool, int nSamples)
    {
        double dBest = 1e300;
        for (int s = 0; s < nSamples; s++) {
            for (UINT uStroke : {IDC_TOOL_ERASER, IDC_TOOL_PEN}) {
                ::SendMessageW(_hFrame, WM_COMMAND, uStroke, 0);
                Pump();
                Notify(WM_LBUTTONDOWN, 0, 0);
                const double t0 = Now();
                int nMoves = 0;
                for (LONG y = 0; y < 16; y++)
                    for (LONG x = 0; x < 16; x++, nMoves++)
                        if (x || y)
                            Notify(WM_MOUSEMOVE, (y & 1) ? 15 - x : x, y);
                const double dMean = (Now() - t0) / (nMoves - 1);
                if (uStroke == uTool)
                    dBest = std::min(dBest, dMean);
                Pump();
            }
        }
        return dBest;
    }

private:
    CIconEditMainFrame* _pFrame;
    HWND _hFrame;
};

FILE* g_pOut = stdout;

void Row(const char* szCase, double dMs, const char* szReference, double dReferenceMs)
{
    std::fprintf(g_pOut, "%s\t%.3f\t%s\t%.3f\n", szCase, dMs, szReference, dReferenceMs);
    std::fflush(g_pOut);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && !(g_pOut = std::fopen(argv[1], "w"))) {
        std::printf("# %s cannot be written\n", argv[1]);
        return 1;
    }
    DWORD dwMode = 0;
    const bool bConsole = ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &dwMode) != FALSE;

    // The frame sets the debug level 1, as the editor does at start.
    g_pIconEditApplication = new CIconEditApplication(::GetModuleHandleW(NULL), NULL);
    CIconEditMainFrame* pFrame = g_pIconEditApplication->GetMainFrame();
    HWND hFrame = pFrame ? pFrame->CreateMainWindow(SW_SHOWNOACTIVATE) : NULL;
    if (!hFrame) {
        std::fprintf(g_pOut, "# the editor's frame could not be made\n");
        return 1;
    }
    Pump();
    CMoves moves(pFrame, hFrame);
    const int nSamples = 15;

    // The same trace line as the exported functions write, timed alone.
    const double t0 = Now();
    const int nLines = 200;
    for (int n = 0; n < nLines; n++)
        Quor::CConsole::WriteColored(Quor::QUOR_COLOR_TRACE, L"Enter: CIcon_GetImageColorCount()\n");
    const double dLine = (Now() - t0) / nLines;

    const double dPenOn = moves.BestMove(IDC_TOOL_PEN, nSamples);
    const double dEraserOn = moves.BestMove(IDC_TOOL_ERASER, nSamples);
    CNoConsole noConsole;
    Quor::IConsoleSink* pConsole = Quor::CConsole::SetSink(&noConsole);
    const double dPenOff = moves.BestMove(IDC_TOOL_PEN, nSamples);
    const double dEraserOff = moves.BestMove(IDC_TOOL_ERASER, nSamples);
    Quor::CConsole::SetSink(pConsole);

    Row("Pen move, console on a terminal", dPenOn, "Pen move, no console", dPenOff);
    Row("Eraser move, console on a terminal", dEraserOn, "Eraser move, no console", dEraserOff);
    std::fprintf(g_pOut, "# editor frame moves at debug level %d; standard output %s a console; one trace line %.4f ms\n",
                 CLoggingHelper_GetDebugLevel(), bConsole ? "is" : "is not", dLine);

    ::DestroyWindow(hFrame);
    Pump();
    Quor_Wrapper::CThemes::Release();
    delete g_pIconEditApplication;
    g_pIconEditApplication = NULL;
    if (g_pOut != stdout)
        std::fclose(g_pOut);
    return 0;
}
