// Files that outlive the page. The browser's files live in memory; the
// drive-A folder (records, help) and the saved-games folder are kept in the
// browser's IndexedDB as well: read in before the game starts, and written
// back after every write and delete, a folder in one transaction, so
// storage holds either the old files or the new ones, whole.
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
EM_JS(void, js_mount, (const char* path), {
    FS.mount(IDBFS, {}, UTF8ToString(path));
});

// 1 when storage took the files (or gave them), 0 when it could not.
EM_ASYNC_JS(int, js_sync, (int read), {
    return await new Promise(function(resolve) {
        try {
            FS.syncfs(!!read, function(err) {
                if (err) console.warn("razgadka: the browser's storage failed:", err);
                resolve(err ? 0 : 1);
            });
        } catch (e) {
            console.warn('razgadka: no storage in this browser:', e);
            resolve(0);
        }
    });
});
// Two pages of the game would write the same storage, each over what the
// other wrote: one plays at a time, and a second one waits for the first to
// close. (A browser without locks, or a page not served securely, has none.)
EM_ASYNC_JS(void, js_one_page_at_a_time, (const char* waiting), {
    var said = UTF8ToString(waiting);
    if (!navigator.locks) return;
    await new Promise(function(resolve) {
        function hold() {
            resolve();
            // For as long as the page lives, or until the game ends.
            return new Promise(function(release) { Module['razUnlock'] = release; });
        }
        // A browser that refuses the lock (a sandboxed frame) gets no wait.
        navigator.locks.request('razgadka', {ifAvailable: true}, function(lock) {
            if (lock) return hold();
            var hint = document.getElementById('hint');
            if (hint) {
                hint.dataset.fixed = '1';
                hint.textContent = said;
                hint.hidden = false;
            }
            navigator.locks.request('razgadka', function() {
                if (hint) {
                    delete hint.dataset.fixed;
                    window.dispatchEvent(new Event('resize'));  // the page's own hint again
                }
                return hold();
            }).catch(resolve);
            return null;
        }).catch(resolve);
    });
});
EM_JS(void, js_unlock, (), {
    if (Module['razUnlock']) Module['razUnlock']();
});
// clang-format on

bool stored = false;  // the folders are mounted

}  // namespace

namespace web_backend {

void mount_files() {
    // Emscripten starts with a umask that leaves a new file unreadable.
    ::umask(022);
    // The page is laid out as an install: the game in /usr/games, its help
    // in /usr/share/games/razgadka, where the game looks beside itself.
    ::symlink("/usr/games/razgadka", "/proc/self/exe");

    js_one_page_at_a_time(tr(Text::other_tab));
    std::error_code ec;
    for (const std::string& dir : {drive_a_folder(), std::string(SAVED_GAMES)}) {
        std::filesystem::create_directories(dir, ec);
        js_mount(dir.c_str());
    }
    // Without storage (a browser that refuses it) the game still plays;
    // only a save then says it failed. Nothing is ever written back over
    // storage that could not be read: that would delete what it holds.
    stored = js_sync(1) != 0;
    ::chdir(SAVED_GAMES);
}

bool write_back_files() { return stored && js_sync(0) != 0; }

void files_done() { js_unlock(); }

}  // namespace web_backend
