//# allFunctionsCalledOnLoad
// (Chromium compiles the whole script as it arrives: cmake/web.cmake.)
