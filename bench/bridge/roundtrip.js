// The bridge's round trip from headless Chromium through the loopback server to the message
// thread and back: 1000 calls of a command without effect, and the two calls a slider step of the
// shipped page makes (set the parameter, read its text back). Prints mean and 99th percentile.
//
//   node bench/bridge/roundtrip.js        (after a release build and tools/install.sh)
'use strict';
const path = require('path');
const { launchBrowser, Host, temporaryFolder, writeFile } = require('../../tests/bridge/browser/harness');

function summary(label, times) {
    const sorted = [...times].sort((a, b) => a - b);
    const mean = times.reduce((sum, t) => sum + t, 0) / times.length;
    const p99 = sorted[Math.min(sorted.length - 1, Math.ceil(sorted.length * 0.99) - 1)];
    console.log(label + ': ' + times.length + ' calls, mean ' + (mean * 1000).toFixed(0) + ' us, 99th percentile ' +
                (p99 * 1000).toFixed(0) + ' us, ' + (1000 / mean).toFixed(0) + ' per second');
}

async function main() {
    const root = path.join(temporaryFolder(), 'resources');
    writeFile(path.join(root, 'HTML/bench.html'), '<!DOCTYPE html><html><head><title>bench</title></head></html>');
    const host = new Host(root, 'HTML/bench.html');
    await host.ready();
    host.answer('KeltoSigPath.GetFxParameterText', '"7.5 dB"\n');
    const browser = await launchBrowser();
    const page = await browser.newPage();
    await page.goto(host.address);
    const measure = (names) => page.evaluate((commands) => {
        for (let i = 0; i < 50; i++)
            ObjCCallBack.nativeCommand('T.Noop', '');
        const times = [];
        for (let i = 0; i < 1000; i++) {
            const start = performance.now();
            for (const name of commands)
                ObjCCallBack.nativeCommand(name, '{"index":{"section":0,"row":0},"id":"1","value":0.5}');
            times.push(performance.now() - start);
        }
        return times;
    }, names);
    summary('no-op command', await measure(['T.Noop']));
    summary('slider step (SetFxParameter + GetFxParameterText)',
            await measure(['KeltoSigPath.SetFxParameter', 'KeltoSigPath.GetFxParameterText']));
    await browser.close();
    host.process.stdout.removeAllListeners();
    await host.stop();
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
