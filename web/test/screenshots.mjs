// Pictures of the page, at a laptop's, a projector's and a phone's size, after the
// test's EDI file was dropped, started and stepped five times, and one
// point switched off and the model restarted and stepped again.
//   node web/test/screenshots.mjs BUILD_WEB_DIR OUT_DIR
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';
import { launch } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [webDir, outDir] = process.argv.slice(2);
const server = await serve(webDir);
const browser = await launch();
const page = await browser.newPage();
const bytes = [...readFileSync(join(here, 'station41.edi'))];
for (const [width, height, name] of [[1366, 768, 'laptop'], [1920, 1080, 'projector'], [390, 844, 'phone']]) {
  await page.setViewport({ width, height });
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready]');
  await page.screenshot({ path: join(outDir, `web-${name}-example.png`) });
  await page.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'station41.edi'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, bytes);
  await page.waitForFunction(() => document.getElementById('station').textContent.startsWith('station41'));
  await page.click('#start');
  await page.click('#five-steps');
  await page.click('#rho-chart .point[data-key="30"]');
  await page.click('#start');
  await page.click('#five-steps');
  await page.click('#five-steps');
  await page.screenshot({ path: join(outDir, `web-${name}.png`) });
}
await browser.close();
await server.close();
