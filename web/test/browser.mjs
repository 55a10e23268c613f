// The system's chromium, headless, through puppeteer-core (no browser is
// downloaded): CHROMIUM names another binary.
import puppeteer from 'puppeteer-core';

// How long a step may wait (the browser's start, a page's load, a condition)
// before it fails: a bound for a slow or busy machine, not a pace any test
// counts on; puppeteer's own 30 s are too few on two loaded cores.
export const WaitMs = 120000;

export function launch() {
  return puppeteer.launch({
    timeout: WaitMs,
    protocolTimeout: WaitMs,
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // The sandbox needs user namespaces, which containers and CI often lack.
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'],
  });
}
