#!/usr/bin/python3
"""The web build played in headless Chromium, as a player would.

Serves build-web/ on a loopback port of its own, loads the page, waits for the intro's first
picture and then the menu, clicks into the game, starts a new game, checks that play moves
(frames differ and are not blank), leaves with Escape (which saves), reloads the page and
continues the saved game. Exits 0 when all of it worked, 1 with the first step that did not.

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


def check_playing(driver, keep, name, menu_look):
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
    if second[1] == menu_look[1]:
        raise Failed(f"{name}: still the menu")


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
        menu = look(driver)
        # Up puts the pointer on the item nearest to it, the top one: New game.
        keys(driver, Keys.ARROW_UP, Keys.ENTER)
        check_playing(driver, keep, "new-game", menu)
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
        wait_for("the menu after Escape", lambda: look(driver)[0] >= 40, 10)
        saved = saved_bytes(driver)
        if not isinstance(saved, list) or not saved:
            raise Failed(f"the saved game: {saved}")

        driver.refresh()
        wait_for_menu(driver, keep, "reloaded")
        if saved_bytes(driver) != saved:
            raise Failed("the saved game is not the same after a reload: "
                         f"{str(saved_bytes(driver))[:80]}")
        click_top_left(driver)
        menu = look(driver)
        # New game at the top, Continue below it.
        keys(driver, Keys.ARROW_UP, Keys.ARROW_DOWN, Keys.ENTER)
        check_playing(driver, keep, "continued", menu)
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
    print("test_web: the page played: intro, menu, a new game, a save, a reload, Continue")
    return 0


if __name__ == "__main__":
    sys.exit(main())
