"""The demo's HTML report in a real browser (headless chromium driven by selenium).

Runs the demo suite with --report, opens the page from the file system and checks
what a reviewer sees: one failure, both changed amounts highlighted, the original
line numbers, the rule table, and that no request left the file system. Saves a
screenshot of the page. Exits 77 (skipped) when chromium, its driver or selenium
is missing, or when the build has no engines to verify the demo with.

Usage: report_page.py MXDIFF SOURCE_DIR BUILD_DIR
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
DEMO_FORMATS = "html,html-png,mht,csv,vmd,layout-data,pdf,xlsx"


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIPPED)


def fail(why):
    print("FAILED: " + why)
    sys.exit(1)


def write_demo_report(mxdiff, source_dir, report_dir):
    formats = subprocess.run([mxdiff, "formats"], capture_output=True, text=True, check=True).stdout
    if len(formats.splitlines()) < 2:
        skip("this build has no engines in its format table")
    run = subprocess.run(
        [mxdiff, "verify", "-C", os.path.join(source_dir, "examples/workspace/run"), "--python",
         "/usr/bin/python3", "-f", DEMO_FORMATS, "--report", report_dir, "../suite"],
        capture_output=True, text=True, timeout=300)
    if run.returncode != 1:
        fail("the demo exited with %d, not 1:\n%s%s" % (run.returncode, run.stdout, run.stderr))


def start_browser():
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        skip("python3-selenium is not installed")
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        skip("chromium or chromium-driver is not installed")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1100,1150"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def requested_urls(browser):
    """Every URL the page asked for: its resource entries and chromium's network log."""
    urls = browser.execute_script(
        "return performance.getEntriesByType('resource').map(entry => entry.name)")
    for entry in browser.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def check_page(browser):
    failures = browser.find_elements("css selector", "section.failure")
    if len(failures) != 1:
        fail("%d failures shown, not 1" % len(failures))
    highlighted = browser.execute_script(
        "return [...document.querySelectorAll('section.failure ins, section.failure del')]"
        ".filter(element => getComputedStyle(element).backgroundColor !== 'rgba(0, 0, 0, 0)')"
        ".map(element => element.tagName + ' ' + element.textContent)")
    for amount in ("DEL 773,150", "INS 773,510", "DEL 1,526,700", "INS 1,527,060"):
        if amount not in highlighted:
            fail("%s is not highlighted; highlighted: %s" % (amount, highlighted))
    places = [cell.text for cell in browser.find_elements("css selector", "td.first-difference")]
    if places != ["master line 12:24, actual line 12:24"]:
        fail("first differences shown: %s" % places)
    rules = browser.find_elements("css selector", "section.failure table.rules tr")
    if not any(row.text.startswith("line-break") for row in rules):
        fail("no rule table with the line-break rule")
    policy = browser.execute_script(
        "const meta = document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]');"
        "return meta ? meta.content : ''")
    if "default-src 'none'" not in policy:
        fail("no content security policy that forbids requests: %r" % policy)
    outside = [url for url in requested_urls(browser) if not url.startswith(("file:", "data:"))]
    if outside:
        fail("requests left the file system: %s" % outside)


def main():
    if len(sys.argv) != 4:
        fail(__doc__)
    mxdiff, source_dir, build_dir = sys.argv[1:]
    work = tempfile.mkdtemp(prefix="mxdiff-report-page-")
    try:
        report_dir = os.path.join(work, "report")
        write_demo_report(mxdiff, source_dir, report_dir)
        browser = start_browser()
        try:
            browser.get("file://" + os.path.join(report_dir, "index.html"))
            check_page(browser)
            browser.save_screenshot(os.path.join(build_dir, "report-screenshot.png"))
        finally:
            browser.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("the demo's report shows its failure as expected")


if __name__ == "__main__":
    main()
