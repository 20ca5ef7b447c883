#!/usr/bin/python3
"""The web build played in headless Chromium, as a player would.

Serves build-web/ on a loopback port of its own, loads the page, waits for the intro's first
picture and then the menu, clicks into the game, starts a new game, checks that play moves
(frames differ and are not blank), leaves with Escape (which saves), reloads the page and
continues the saved game with a gamepad, whose stick steers the boat, and reloads the page in
play, which saves the level as Escape would. The level editor opens from the menu and saves a
set into the player's folder. Ctrl with a letter (the level editor's save, undo
and redo) is the game's, not the page's. Exits 0 when all of it worked, 1 with the first step that did not.

    web/test_web.py [BUILD_DIR] [--keep DIR]     (needs chromium, chromium-driver,
                                                  python3-selenium)
"""
import argparse
import base64
import os
import shutil
import socket
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import serve as serve_page

# Mean brightness of the canvas (0..255) and a digest of its pixels, read in the page.
CANVAS_LOOK = """
const canvas = document.getElementById('canvas');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let sum = 0, hash = 0;
for (let i = 0; i < data.length; i += 4) {
  sum += data[i] + data[i + 1] + data[i + 2];
  hash = (hash * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 13) | 0;
}
return [sum / (data.length / 4) / 3, hash];
"""


class Failed(Exception):
    pass


def serve(folder):
    """A server on a free loopback port; returns it and its port."""
    server = serve_page.server(folder, 0, serve_page.QuietHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, server.server_address[1]


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1024,768",
                     "--autoplay-policy=no-user-gesture-required", "--mute-audio",
                     f"--user-data-dir={profile}"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    return webdriver.Chrome(service=service, options=options)


def wait_for(what, check, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.1)
    raise Failed(f"timed out waiting for {what}")


def look(driver):
    return driver.execute_script(CANVAS_LOOK)


def frames(driver):
    return driver.execute_script("return Module.framesPresented || 0")


def shot(driver, keep, name):
    if keep:
        driver.find_element("id", "canvas").screenshot(os.path.join(keep, name + ".png"))


def wait_for_menu(driver, keep, name):
    """The intro's first picture, then the menu (the bright seaside behind the items)."""
    wait_for("the intro's first picture", lambda: frames(driver) > 0 and look(driver)[0] > 1, 10)
    shot(driver, keep, name + "-intro")
    wait_for("the menu", lambda: look(driver)[0] >= 40, 20)
    time.sleep(0.5)
    shot(driver, keep, name + "-menu")


def click_top_left(driver):
    """A click into the game away from the menu's items: it also wakes the page's sound."""
    canvas = driver.find_element("id", "canvas")
    size = canvas.size
    ActionChains(driver).move_to_element_with_offset(
        canvas, -size["width"] // 2 + 30, -size["height"] // 2 + 30).click().perform()


def keys(driver, *pressed):
    for key in pressed:
        ActionChains(driver).send_keys(key).perform()
        time.sleep(0.2)


# A gamepad with the standard layout plugged into the page: the browser's list of pads answers
# with it from now on, all its buttons up and its sticks centred.
PLUG_PAD = """
window.testPad = {id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true,
                  mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
                  buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
Object.defineProperty(navigator, 'getGamepads',
                      {configurable: true, value: () => [window.testPad, null, null, null]});
"""

# Standard layout button numbers.
PAD_A, PAD_UP, PAD_DOWN = 0, 12, 13


def pad_press(driver, *buttons):
    """Presses and releases each button in turn, each held for a few frames."""
    for button in buttons:
        for down in (True, False):
            driver.execute_script(
                "const b = window.testPad.buttons[arguments[0]];"
                "b.pressed = arguments[1]; b.value = arguments[1] ? 1 : 0;"
                "window.testPad.timestamp = performance.now();", button, down)
            time.sleep(0.15)


# The version line in the bottom left corner, which the menu shows and play does not (there the
# water is). The clouds and seagulls that drift behind the menu's items never reach it.
# In the canvas's pixels, which are the playfield's times the output scale.
VERSION_LINE = "0, 580 * c.height / 600, 80 * c.width / 800, 20 * c.height / 600"


def remember_menu(driver):
    driver.execute_script(
        "const c = document.getElementById('canvas');"
        f"window.menuVersionLine = c.getContext('2d').getImageData({VERSION_LINE}).data;")


def away_from_menu(driver):
    """The share of the version line's pixels that differ from the remembered menu's."""
    return driver.execute_script(
        "const c = document.getElementById('canvas');"
        f"const now = c.getContext('2d').getImageData({VERSION_LINE}).data;"
        "const then = window.menuVersionLine; let differing = 0;"
        "for (let i = 0; i < now.length; i += 4)"
        "  if (Math.abs(now[i] - then[i]) + Math.abs(now[i + 1] - then[i + 1]) +"
        "      Math.abs(now[i + 2] - then[i + 2]) > 60) differing++;"
        "return differing / (now.length / 4);")


def boat_x(driver):
    """Where the boat is across the canvas: the middle of the white of its hull, on the water."""
    return driver.execute_script(
        "const c = document.getElementById('canvas');"
        "const d = c.getContext('2d').getImageData(0, 555 * c.height / 600, c.width, 30 * c.height / 600).data;"
        "let sum = 0, count = 0;"
        "for (let i = 0; i < d.length; i += 4)"
        "  if (d[i] > 220 && d[i + 1] > 220 && d[i + 2] > 200) { sum += (i / 4) % c.width; count++; }"
        "return count ? sum / count : -1;")


def check_playing(driver, keep, name):
    """Play frames: not blank, not the menu, and moving."""
    time.sleep(1.5)
    first = look(driver)
    shot(driver, keep, name + "-1")
    time.sleep(0.7)
    second = look(driver)
    shot(driver, keep, name + "-2")
    if first[0] < 5 or second[0] < 5:
        raise Failed(f"{name}: the play frames are blank (brightness {first[0]:.1f})")
    if first[1] == second[1]:
        raise Failed(f"{name}: the play frames do not change")
    away = away_from_menu(driver)
    if away < 0.25:
        raise Failed(f"{name}: still the menu (only {away:.0%} of its version line changed)")


def save_exists(driver):
    return driver.execute_script("return FS.analyzePath('/game/home/data/mv.sav').exists")


def saved_bytes(driver):
    """The saved game as the page reads it (a list of bytes), or the error that stops it."""
    return driver.execute_script(
        "try { return Array.from(FS.readFile('/game/home/data/mv.sav')); }"
        "catch (e) { return 'cannot read it: errno ' + e.errno; }")


def run(build, keep):
    server, port = serve(build)
    profile = tempfile.mkdtemp(prefix="marivole-web-test-")
    driver = start_browser(profile)
    try:
        url = f"http://127.0.0.1:{port}/index.html"
        driver.get(url)
        wait_for_menu(driver, keep, "first")
        if not driver.execute_script("return self.crossOriginIsolated"):
            raise Failed("the page is not cross-origin isolated, so its clock is coarse")
        click_top_left(driver)
        wait_for("the sound to start with the click", lambda: driver.execute_script(
            "return Module.audioContext && Module.audioContext.state == 'running' && "
            "Module.audioBlocksMixed > 20"), 10)
        # The menu's theme, decoded in the page and mixed into what the worklet plays.
        wait_for("the menu's music", lambda: driver.execute_script(
            "return Module._vx_web_music_playing() == 1"), 10)
        remember_menu(driver)
        # Up puts the pointer on the item nearest to it, the top one: New game.
        keys(driver, Keys.ARROW_UP, Keys.ENTER)
        check_playing(driver, keep, "new-game")
        if save_exists(driver):
            raise Failed("a saved game is there before any was saved")

        syncs = driver.execute_script("return Module.playerFileSyncs")
        # Space serves the ball, unless the serve already ran out by itself; while the ball
        # waits, Escape would serve it too instead of leaving.
        keys(driver, Keys.SPACE)
        time.sleep(0.5)
        keys(driver, Keys.ESCAPE)
        wait_for("the save after Escape", lambda: save_exists(driver), 10)
        wait_for("the save to reach IndexedDB",
                 lambda: driver.execute_script("return Module.playerFileSyncs") > syncs, 10)
        wait_for("the menu after Escape", lambda: away_from_menu(driver) < 0.1, 10)
        saved = saved_bytes(driver)
        if not isinstance(saved, list) or not saved:
            raise Failed(f"the saved game: {saved}")

        driver.refresh()
        wait_for_menu(driver, keep, "reloaded")
        if saved_bytes(driver) != saved:
            raise Failed("the saved game is not the same after a reload: "
                         f"{str(saved_bytes(driver))[:80]}")
        click_top_left(driver)
        remember_menu(driver)
        # The options screen from the menu's O: the third row below the tabs is the effects
        # volume, one step down is written to the settings file at once. Then the help page.
        keys(driver, "o")
        time.sleep(0.3)
        shot(driver, keep, "options")
        keys(driver, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_LEFT)
        wait_for("the options screen to write the settings", lambda: "effects_volume = 90" in (
            driver.execute_script(
                "const p = '/game/config/marivole/settings.ini';"
                "return FS.analyzePath(p).exists ? FS.readFile(p, {encoding: 'utf8'}) : ''")), 10)
        keys(driver, Keys.ESCAPE, Keys.F1)
        time.sleep(0.3)
        shot(driver, keep, "help")
        if away_from_menu(driver) < 0.1:
            raise Failed("F1 in the menu did not open the help page")
        keys(driver, Keys.ESCAPE)
        wait_for("the menu after the help page", lambda: away_from_menu(driver) < 0.1, 10)
        # Ctrl with a letter is the game's (the level editor's save, undo and redo), so the
        # page's own save and undo never start; the browser keeps reload.
        for code, prevented in (("KeyS", True), ("KeyZ", True), ("KeyY", True), ("KeyR", False)):
            got = driver.execute_script(
                "const e = new KeyboardEvent('keydown', {code: arguments[0], key: arguments[0].slice(3)"
                "  .toLowerCase(), ctrlKey: true, bubbles: true, cancelable: true});"
                "document.getElementById('canvas').dispatchEvent(e);"
                "window.dispatchEvent(new KeyboardEvent('keyup', {code: arguments[0], bubbles: true}));"
                "window.dispatchEvent(new KeyboardEvent('keyup', {code: 'ControlLeft', bubbles: true}));"
                "return e.defaultPrevented;", code)
            if got != prevented:
                raise Failed(f"Ctrl+{code[3:]} was {'' if got else 'not '}kept from the browser")
        # The level editor from the menu's E: the shipped set starts a copy; a click paints a
        # brick and Ctrl+S writes the copy into the player's folder; Escape goes back.
        keys(driver, "e")
        time.sleep(0.5)
        canvas = driver.find_element("id", "canvas")
        size = canvas.size
        ActionChains(driver).move_to_element_with_offset(
            canvas, -size["width"] // 2 + size["width"] * 30 // 800,
            -size["height"] // 2 + size["height"] * 40 // 600).click().perform()
        time.sleep(0.3)
        ActionChains(driver).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
        copy = "/game/home/levels/my-levels.mv"
        wait_for("the editor to save its copy of the levels", lambda: driver.execute_script(
            "return FS.analyzePath(arguments[0]).exists ? FS.stat(arguments[0]).size : 0",
            copy) == 1224000, 10)
        shot(driver, keep, "editor")
        keys(driver, Keys.ESCAPE)
        wait_for("the menu after the editor", lambda: away_from_menu(driver) < 0.1, 10)
        # This time with a gamepad: its d-pad moves as the arrows do (New game at the top,
        # Continue below it), and A chooses.
        driver.execute_script(PLUG_PAD)
        time.sleep(0.2)
        pad_press(driver, PAD_UP, PAD_DOWN, PAD_A)
        check_playing(driver, keep, "continued")
        # The left stick tilted all the way right for a second sails the boat to the right.
        before = boat_x(driver)
        driver.execute_script("window.testPad.axes[0] = 1;")
        time.sleep(1)
        driver.execute_script("window.testPad.axes[0] = 0;")
        time.sleep(0.2)
        after = boat_x(driver)
        shot(driver, keep, "stick-right")
        if before < 0 or after < before + 100:
            raise Failed(f"the stick did not steer the boat (from x {before:.0f} to {after:.0f})")

        # A reload in play, with no Escape: the hidden page saves the level there and then.
        # The save from before is taken away first, so that only this one can be found after.
        syncs = driver.execute_script("return Module.playerFileSyncs")
        driver.execute_script("FS.unlink('/game/home/data/mv.sav')")
        wait_for("the removal to reach IndexedDB",
                 lambda: driver.execute_script("return Module.playerFileSyncs") > syncs, 10)
        # Beside it, copies in local storage that no page of ours leaves: damaged, outside the
        # player's folders, or climbing out of them. Each is dropped at the start, unused.
        strays = {"/game/home/notes.txt": "'%% not base64 %%'", "/tmp/outside": "btoa('x')",
                  "/game/home/../../tmp/climbed": "btoa('x')"}
        driver.execute_script("".join(f"localStorage.setItem('marivole-pending:{path}', {value});"
                                      for path, value in strays.items()))
        driver.refresh()
        wait_for_menu(driver, keep, "reloaded-in-play")
        kept = saved_bytes(driver)
        if not isinstance(kept, list) or len(kept) != 16 or kept[0:4] != [0, 0, 0, 0]:
            raise Failed(f"the level in play was not saved when the page was reloaded: {kept}")
        for path in strays:
            left = driver.execute_script(
                "return [localStorage.getItem('marivole-pending:' + arguments[0]) !== null,"
                "        FS.analyzePath(arguments[0]).exists ? FS.stat(arguments[0]).size : -1]",
                path)
            if left[0] or left[1] == 1:
                raise Failed(f"a stray copy of {path} was not dropped or was put back: {left}")
        errors = [entry["message"] for entry in driver.get_log("browser")
                  if entry["level"] == "SEVERE"]
        if errors:
            raise Failed("the console reported errors: " + "; ".join(errors[:3]))
    except Failed:
        for entry in driver.get_log("browser"):
            print(f"console: {entry['level']} {entry['message']}", file=sys.stderr)
        raise
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?",
                        default=os.path.join(os.path.dirname(__file__), "..", "build-web"))
    parser.add_argument("--keep", help="a folder for the canvas screenshots")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.build, "index.html")):
        print(f"test_web: no page in {args.build}; build it with web/build.sh", file=sys.stderr)
        return 1
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    try:
        run(args.build, args.keep)
    except Failed as failure:
        print(f"test_web: FAILED: {failure}", file=sys.stderr)
        return 1
    print("test_web: the page played: intro, menu, a new game, a save, a reload, Continue with a "
          "gamepad, a reload in play that kept the level")
    return 0


if __name__ == "__main__":
    sys.exit(main())
