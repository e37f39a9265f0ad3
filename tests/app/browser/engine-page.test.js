// The shipped page in headless Chromium against a real processor: its commands run through the
// editor's dispatcher on the real engine, and the notification thread's batches reach it.
'use strict';
const path = require('path');
const { launchBrowser, Host, temporaryFolder, test, check, same, run } =
    require(path.join(__dirname, '../../bridge/browser/harness'));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A command through the editor; its answer as JSON.
async function command(host, name, param) {
    const from = host.lines.length;
    host.send('RUN ' + name + (param === undefined ? '' : ' ' + JSON.stringify(JSON.stringify(param))));
    const line = await host.wait((l) => l.startsWith('RESULT '), { from });
    return JSON.parse(JSON.parse(line.slice(7)));
}

async function rootFxs(host) {
    const answer = await command(host, 'KeltoSigPath.GetFxs');
    return answer.TambrelPreset.Fxs;
}

// Polls the engine until `accept` takes its root chain.
async function engineShows(host, accept, what) {
    for (let i = 0; i < 100; i++) {
        const fxs = await rootFxs(host);
        if (accept(fxs))
            return fxs;
        await sleep(50);
    }
    throw new Error('the engine never showed ' + what);
}

const blockCount = (page) => page.$$eval('#path li[role=option]', (nodes) => nodes.length);

async function setUp() {
    const root = temporaryFolder();
    for (const [name, folder] of [['HOME', 'home'], ['VEXA_DOCUMENTS_DIR', 'docs'], ['VEXA_TEMP_DIR', 'tmp']]) {
        require('fs').mkdirSync(path.join(root, folder));
        process.env[name] = path.join(root, folder);
    }
    const host = new Host(path.join(process.env.VEXA_SOURCE_DIR, 'resources'), 'HTML/index.html');
    await host.ready();
    const browser = await launchBrowser();
    const page = await browser.newPage({ viewport: { width: 860, height: 650 } });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(host.address);
    const fxs = await rootFxs(host);
    await page.waitForFunction((n) => document.querySelectorAll('#path li[role=option]').length === n, fxs.length);
    return { host, browser, page, errors, root };
}

async function tearDown({ host, browser, root }) {
    await browser.close();
    await host.stop();
    require('fs').rmSync(root, { recursive: true, force: true });
}

// Adds "KELTO.Volume" at the end of the root chain through the page; its row.
async function addVolume(host, page) {
    const row = (await rootFxs(host)).length;
    const available = await command(host, 'KeltoSigPath.GetAvailableFxs');
    check(available['KELTO.Volume'], 'the catalogue lists KELTO.Volume');
    await page.selectOption('#categorySelect', available['KELTO.Volume'].Category);
    await page.selectOption('#fxSelect', 'KELTO.Volume');
    await page.click('#addFx');
    await engineShows(host, (fxs) => fxs.length === row + 1 && fxs[row].descriptor === 'KELTO.Volume', 'the insert');
    await page.waitForFunction((n) => document.querySelectorAll('#path li[role=option]').length === n, row + 1);
    await page.click('#path li[data-row="' + row + '"] .name');
    await page.waitForSelector('#params input[data-id="0"]');
    return row;
}

test('the page inserts an effect, moves its slider and removes it on the engine', async ({ host, page, errors }) => {
    const before = (await rootFxs(host)).length;
    const row = await addVolume(host, page);
    await page.fill('#params input[data-id="0"]', '0.25');
    await engineShows(host, (fxs) => Math.abs(fxs[row].Parameters[0].value - 0.25) < 1e-6, 'the slider value');
    await page.focus('#path li[data-row="' + row + '"]');
    await page.keyboard.press('Delete');
    await engineShows(host, (fxs) => fxs.length === before, 'the removal');
    await page.waitForFunction((n) => document.querySelectorAll('#path li[role=option]').length === n, before);
    same(errors, [], 'script errors');
});

test('controller changes reach the page in batches with the newest value', async ({ host, page, errors }) => {
    const row = await addVolume(host, page);
    await command(host, 'MIDIControl.Enable');
    same(await command(host, 'MIDIControl.UpdateFxAssignments', {
        index: { section: 0, row }, power: {}, parameters: [{ control_number: 20, automation_parameter: -1 }] }),
         0, 'binding');
    await page.evaluate(() => {
        window.batches = [];
        const original = Native.onNativeNotify;
        Native.onNativeNotify = function (name, argument) {
            if (name === 'audioProcessor.panelParamChanged')
                window.batches.push(argument);
            return original.apply(this, arguments);
        };
    });
    const from = host.lines.length;
    for (let value = 0; value <= 127; value += 2) {
        host.send('MIDI 20 ' + value);
        await sleep(4);
    }
    const last = (await engineShows(host, () => true, 'the path'))[row].Parameters[0].value;
    await page.waitForFunction((v) => {
        const b = window.batches;
        return b.length > 0 && Math.abs(b[b.length - 1][b[b.length - 1].length - 1].parameters[0].value - v) < 1e-6;
    }, last);
    // On the native side every batch of the stream is at least the pause after the one before.
    const times = host.lines.slice(from).filter((l) => l.startsWith('SCRIPT ') && l.includes('panelParamChanged'))
        .map((l) => Number(l.split(' ')[1]) / 1000);
    check(times.length >= 3, 'batches: ' + times.length);
    console.log('     ' + times.length + ' batches, gaps (ms): ' +
                times.slice(1).map((t, i) => (t - times[i]).toFixed(1)).join(' '));
    for (let i = 1; i < times.length; i++)
        check(times[i] - times[i - 1] >= 69, 'batches ' + (times[i] - times[i - 1]).toFixed(1) + ' ms apart');
    const values = await page.evaluate(() => window.batches.map((b) => b[b.length - 1].parameters[0].value));
    for (let i = 1; i < values.length; i++)
        check(values[i] >= values[i - 1], 'values in order: ' + values.join(', '));
    check(Math.abs(Number(await page.inputValue('#params input[data-id="0"]')) - last) < 1e-3, 'the slider shows ' + last);
    same(errors, [], 'script errors');
});

run(setUp, tearDown);
