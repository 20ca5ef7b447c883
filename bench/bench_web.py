#!/usr/bin/python3
"""Measures the web build in headless Chromium and prints it against its goals: the page's
total download (under 8 MB), the time from the page load to the intro's first picture (within
3 s) and the frames a second in the menu and in play (a steady 60). It measures; it never fails.

    bench/bench_web.py [BUILD_DIR]
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import test_web  # noqa: E402  (the test's server, browser and canvas helpers)
from selenium.webdriver.common.keys import Keys  # noqa: E402


def page_bytes(build):
    names = ("index.html", "index.js", "index.wasm", "index.data")
    return {name: os.path.getsize(os.path.join(build, name)) for name in names}


# Notes the page's clock at every frame put into the canvas, from now on.
WATCH_FRAMES = """
const context = Module.canvasContext;
if (!context.benchTimes) {
  const put = context.putImageData.bind(context);
  context.putImageData = function(...args) {
    context.benchTimes.push(performance.now());
    return put(...args);
  };
}
context.benchTimes = [];
"""


def frame_rate(driver, seconds):
    """Over a stretch: the frames presented a second, the longest frame in milliseconds, and how
    many frames took longer than one and a half sixtieths (a picture the display showed twice)."""
    driver.execute_script(WATCH_FRAMES)
    time.sleep(seconds)
    times = driver.execute_script("return Module.canvasContext.benchTimes")
    gaps = [b - a for a, b in zip(times, times[1:])]
    whole = len(gaps) * 1000 / (times[-1] - times[0])
    return whole, max(gaps), sum(1 for g in gaps if g > 1.5 * 1000 / 60)


def frame_report(fps, longest, late):
    return (f"{fps:.2f} frames a second (goal 60), longest frame {longest:.1f} ms, "
            f"{late} frames over 25 ms")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "build-web")
    sizes = page_bytes(build)
    total = sum(sizes.values())
    print("page download: " + ", ".join(f"{n} {s / 1e6:.2f} MB" for n, s in sizes.items()) +
          f"; total {total / 1e6:.2f} MB (goal under 8 MB)")

    server, port = test_web.serve(build)
    profile = tempfile.mkdtemp(prefix="marivole-web-bench-")
    driver = test_web.start_browser(profile)
    try:
        driver.get(f"http://127.0.0.1:{port}/index.html")
        first = test_web.wait_for("the intro's first picture", lambda: driver.execute_script(
            "const c = document.getElementById('canvas');"
            "if (!(Module.framesPresented > 1)) return 0;"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "for (let i = 0; i < d.length; i += 64) if (d[i] | d[i + 1] | d[i + 2]) "
            "  return performance.now();"
            "return 0;"), 30)
        print(f"first intro picture: {first / 1000:.2f} s after the page load began (goal 3 s)")

        test_web.wait_for("the menu", lambda: test_web.look(driver)[0] >= 40, 30)
        time.sleep(1)
        print("menu: " + frame_report(*frame_rate(driver, 4)))

        test_web.click_top_left(driver)
        test_web.keys(driver, Keys.ARROW_UP, Keys.ENTER)
        time.sleep(2)
        print("play: " + frame_report(*frame_rate(driver, 4)))
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
