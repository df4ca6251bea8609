// Files that outlive the page. The browser's files live in memory; the
// drive-A folder (records, help) and the saved-games folder are kept in the
// browser's IndexedDB as well (storage.js): read in once at start, as soon
// as the first frame is up (nothing reads a file before), and each file the
// game writes or deletes goes to storage as that one entry, so nothing the
// page did not read is ever written over or removed.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dosfiles.h"
#include "platform/texts.h"
#include "platform/web/internal.h"

namespace {

// The saved games: the current folder, as under DOS.
constexpr const char* SAVED_GAMES = "/home/web_user/games";

// clang-format off
// (Of a stored file no more is read in than the game reads: storage.js
// asks the game how much, shell/exchange.cpp.)
EM_JS(void, js_storage_start, (const char* drive_a, const char* games, const char* waiting), {
    razStorage.start([UTF8ToString(drive_a), UTF8ToString(games)], UTF8ToString(waiting));
});

// 1 when every folder was read, 0 when storage could not be.
EM_ASYNC_JS(int, js_storage_ready, (), {
    return await razStorage.ready();
});

// 1 once storage has the change, 0 when it could not take it. A path is
// taken from the current folder, as the game names its saved games.
EM_ASYNC_JS(int, js_storage_wrote, (const char* path), {
    var p = UTF8ToString(path);
    return (await razStorage.wrote(PATH.normalize(p[0] === "/" ? p : FS.cwd() + "/" + p))) ? 1 : 0;
});

EM_JS(void, js_storage_done, (), {
    razStorage.done();
});
// clang-format on

}  // namespace

namespace web_backend {

void files_ready() {
    // Emscripten starts with a umask that leaves a new file unreadable.
    ::umask(022);
    // The page is laid out as an install: the game in /usr/games, its help
    // in /usr/share/games/razgadka, where the game looks beside itself.
    ::symlink("/usr/games/razgadka", "/proc/self/exe");

    std::error_code ec;
    const std::string drive_a = drive_a_folder();
    for (const std::string& dir : {drive_a, std::string(SAVED_GAMES)}) std::filesystem::create_directories(dir, ec);
    ::chdir(SAVED_GAMES);
    js_storage_start(drive_a.c_str(), SAVED_GAMES, tr(Text::other_tab));
    // Without storage (a browser that refuses it) the game still plays, and
    // its saves are kept where they take no file the page has not seen.
    js_storage_ready();
}

bool write_back(const std::string& path) { return js_storage_wrote(path.c_str()) != 0; }

void files_done() { js_storage_done(); }

}  // namespace web_backend
