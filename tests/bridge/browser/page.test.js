// The shipped page in Chromium, against a recording delegate with canned answers.
'use strict';
const path = require('path');
const { launchBrowser, Host, test, check, same, run } = require('./harness');

function fx(descriptor, active, values) {
    return { descriptor, active, selected: false, Parameters: values.map((value, index) => ({ index, value })) };
}

function pathAnswer(fxs) {
    return JSON.stringify({ TambrelPreset: { Fxs: fxs.map((entry, index) => ({ ...entry, index })) } }) + '\n';
}

const canned = {
    'KeltoSigPath.GetFxs': pathAnswer([fx('Plexi', true, [0.5, 0.2]), fx('KELTO.TS9', false, [0.1, 0.9, 0.3])]),
    'KeltoSigPath.GetAvailableFxs': JSON.stringify({
        Plexi: { Category: 'Amp', StoreCategory: 'Amp' }, 'KELTO.TS9': { Category: 'Drive' },
        'KELTO.Fuzz': { Category: 'Drive' }, DelayMono: { Category: 'Delay' } }) + '\n',
    'KeltoSigPath.GetFxParameterText': '"7.5 dB"\n',
    'KeltoPresets.GetBanksList': JSON.stringify({ KeltoBanks: [
        { bank_name: 'Factory', bank_folder: 'F', display_order: 0 },
        { bank_name: 'Mine', bank_folder: 'M', display_order: 1 }] }) + '\n',
    'KeltoPresets.GetPresetsList': JSON.stringify({ KeltoPresets: [
        { preset_name: 'Clean', preset_uuid: 'a', is_favorite: false, display_order: 0 },
        { preset_name: 'Lead', preset_uuid: 'b', is_favorite: false, display_order: 1 }] }) + '\n',
    'KeltoPresets.GetCurrentBankAndPresetName': '{"bankName":"Factory","presetName":"Clean","valid":true}\n',
    'KeltoPresets.LoadPresetByBankIdAndPresetId': '{"result":1}\n',
    'KeltoPresets.SavePreset': '{"result":1}\n',
    'KeltoPresets.SaveAsPreset': '{"result":1}\n',
    'AudioProcessorManager.tunerGetKey': '"E"\n',
    'AudioProcessorManager.tunerGetCent': '-12.5\n',
};

async function setUp() {
    const host = new Host(path.join(process.env.VEXA_SOURCE_DIR, 'resources'), 'HTML/index.html');
    await host.ready();
    for (const [name, text] of Object.entries(canned))
        host.answer(name, text);
    const browser = await launchBrowser();
    const page = await browser.newPage({ viewport: { width: 860, height: 650 } });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(host.address);
    return { host, browser, page, errors };
}

async function tearDown({ host, browser }) {
    await browser.close();
    await host.stop();
}

// The parameters of the last call of `name` after line `from`.
async function lastCall(host, name, from) {
    await host.wait((l) => l.startsWith('CALL ') && JSON.parse(l.slice(5)).name === name, { from });
    const calls = host.calls(from).filter((c) => c.name === name);
    return JSON.parse(calls[calls.length - 1].param);
}

const blockNames = (page) => page.$$eval('#path li[role=option] > .name', (nodes) => nodes.map((n) => n.textContent));

test('the page lists the blocks of the path', async ({ page, errors }) => {
    same(await blockNames(page), ['Plexi', 'KELTO.TS9'], 'blocks');
    same(await page.$$eval('#path li[role=option]', (nodes) => nodes.map((n) => n.className)), ['', 'off'], 'on and off');
    same(await page.textContent('#presetName'), 'Factory / Clean', 'current preset');
    same(errors, [], 'script errors');
});

test('adding from a category inserts the effect at the end', async ({ host, page }) => {
    const from = host.lines.length;
    await page.selectOption('#categorySelect', 'Drive');
    same(await page.$$eval('#fxSelect option', (nodes) => nodes.map((n) => n.value)), ['KELTO.TS9', 'KELTO.Fuzz'], 'choices');
    await page.selectOption('#fxSelect', 'KELTO.Fuzz');
    await page.click('#addFx');
    same(await lastCall(host, 'KeltoSigPath.InsertFx', from),
         { index: { section: 0, row: 2 }, info: { descriptor: 'KELTO.Fuzz', ampId: '', pedalId: '' } }, 'insert');
});

test('a slider of the selected block sets its parameter and shows the returned text', async ({ host, page }) => {
    const from = host.lines.length;
    await page.click('#path li[data-row="1"] .name');
    same(await lastCall(host, 'KeltoSigPath.SelectFx', from), { index: { section: 0, row: 1 } }, 'select');
    same(await page.$$eval('#params input[type=range]', (nodes) => nodes.map((n) => Number(n.value))), [0.1, 0.9, 0.3],
         'sliders');
    await page.fill('#params input[data-id="1"]', '0.5');
    same(await lastCall(host, 'KeltoSigPath.SetFxParameter', from), { index: { section: 0, row: 1 }, id: '1', value: 0.5 },
         'set');
    same(await lastCall(host, 'KeltoSigPath.GetFxParameterText', from), { index: { section: 0, row: 1 }, id: '1' }, 'text');
    same(await page.textContent('#text-1'), '7.5 dB', 'shown text');
});

test('blocks are switched, moved and removed by keyboard', async ({ host, page }) => {
    const from = host.lines.length;
    await page.focus('#path li[data-row="0"]');
    await page.keyboard.press('Alt+ArrowDown');
    same(await lastCall(host, 'KeltoSigPath.ExchangeFx', from),
         { index1: { section: 0, row: 0 }, index2: { section: 0, row: 1 } }, 'move');
    await page.focus('#path li[data-row="1"] button.power');
    await page.keyboard.press('Enter');
    same(await lastCall(host, 'KeltoSigPath.ActiveFx', from), { index: { section: 0, row: 1 } }, 'switch on');
    await page.focus('#path li[data-row="0"]');
    await page.keyboard.press('Delete');
    same(await lastCall(host, 'KeltoSigPath.RemoveFx', from), { index: { section: 0, row: 0 } }, 'remove');
});

test('presets load, save and save as', async ({ host, page }) => {
    const from = host.lines.length;
    await page.selectOption('#bankSelect', '1');
    same(await lastCall(host, 'KeltoPresets.GetPresetsList', from), { display_order: 1 }, 'presets of the bank');
    await page.selectOption('#presetSelect', '1');
    await page.click('#loadPreset');
    same(await lastCall(host, 'KeltoPresets.LoadPresetByBankIdAndPresetId', from), { bank_id: 1, preset_id: 1 }, 'load');
    same(await page.textContent('#status'), 'Preset loaded', 'loaded');
    await page.click('#savePreset');
    await lastCall(host, 'KeltoPresets.SavePreset', from);
    same(await page.textContent('#status'), 'Preset saved', 'saved');
    await page.fill('#saveAsName', 'New one');
    await page.press('#saveAsName', 'Enter');
    same(await lastCall(host, 'KeltoPresets.SaveAsPreset', from), { new_name: 'New one', bank_id: 1 }, 'save as');
    same(await page.textContent('#status'), 'Saved as New one', 'saved as');
});

test('the tuner shows key and cents while it is on', async ({ host, page }) => {
    const from = host.lines.length;
    await page.click('#tunerToggle');
    await lastCall(host, 'AudioProcessorManager.tunerOn', from);
    await page.waitForFunction(() => document.getElementById('tunerKey').textContent === 'E');
    same(await page.textContent('#tunerCent'), '-12.5 cents', 'cents');
    await host.wait(() => host.calls(from).filter((c) => c.name === 'AudioProcessorManager.tunerGetCent').length >= 3,
                    { from });
    await page.click('#tunerToggle');
    await lastCall(host, 'AudioProcessorManager.tunerOff', from);
});

test('pushed events redraw the path and the sliders', async ({ host, page }) => {
    host.answer('KeltoSigPath.GetFxs',
                pathAnswer([fx('Plexi', true, [0.5, 0.2]), fx('KELTO.TS9', true, [0.1, 0.9, 0.3]), fx('DelayMono', true, [0.4])]));
    host.send('EVAL ' + JSON.stringify("Native.onNativeNotify('onUpdateSigpath')"));
    await page.waitForFunction(() => document.querySelectorAll('#path li[role=option]').length === 3);
    same(await blockNames(page), ['Plexi', 'KELTO.TS9', 'DelayMono'], 'redrawn');
    await page.click('#path li[data-row="1"] .name');
    const change = [{ index: { section: 0, row: 1 }, active: true, parameters: [{ pid: 2, value: 0.75 }] }];
    host.send('EVAL ' + JSON.stringify("Native.onNativeNotify('audioProcessor.panelParamChanged'," +
                                       JSON.stringify(change, null, 3) + ')'));
    await page.waitForFunction(() => document.querySelector('#params input[data-id="2"]').value === '0.75');
});

test('the page keeps a screenshot', async ({ page, errors }) => {
    const file = path.join(process.env.VEXA_BROWSER_OUT || '.', 'index.png');
    await page.screenshot({ path: file });
    check(require('fs').statSync(file).size > 1000, 'screenshot written');
    same(errors, [], 'script errors');
});

run(setUp, tearDown);
