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


def frame_rate(driver, seconds):
    """Frames presented a second over a stretch, timed in the page, and the fewest in any of
    its quarter seconds."""
    samples = []
    for _ in range(int(seconds * 4) + 1):
        samples.append(driver.execute_script(
            "return [performance.now(), Module.framesPresented || 0]"))
        time.sleep(0.25)
    rates = [(b[1] - a[1]) * 1000 / (b[0] - a[0]) for a, b in zip(samples, samples[1:])]
    whole = (samples[-1][1] - samples[0][1]) * 1000 / (samples[-1][0] - samples[0][0])
    return whole, min(rates)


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
        fps, low = frame_rate(driver, 4)
        print(f"menu: {fps:.1f} frames a second (slowest quarter second {low:.0f}; goal 60)")

        test_web.click_top_left(driver)
        test_web.keys(driver, Keys.ARROW_UP, Keys.ENTER)
        time.sleep(2)
        fps, low = frame_rate(driver, 4)
        print(f"play: {fps:.1f} frames a second (slowest quarter second {low:.0f}; goal 60)")
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
