// The page's bridge in Chromium against the real loopback server and web view.
'use strict';
const http = require('http');
const net = require('net');
const path = require('path');
const { launchBrowser, Host, temporaryFolder, writeFile, test, check, same, run } = require('./harness');

const secret = 'NOT FOR THE PAGE';

// One request written byte for byte, so that nothing normalises its target or headers.
function raw(port, lines) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(port, '127.0.0.1',
                                   () => socket.write([...lines, 'Connection: close'].join('\r\n') + '\r\n\r\n'));
        let answer = '';
        socket.on('data', (data) => (answer += data));
        socket.on('end', () => resolve({ status: Number(answer.split(' ')[1]), text: answer }));
        socket.on('error', reject);
    });
}

async function setUp() {
    const folder = temporaryFolder();
    const root = path.join(folder, 'resources');
    writeFile(path.join(root, 'HTML/bridge.html'),
              '<!DOCTYPE html><html><head><meta charset="utf-8"><title>bridge</title></head>' +
              '<body><p>bridge</p><script src="main.js"></script></body></html>');
    writeFile(path.join(root, 'HTML/main.js'), 'window.mainLoaded = true; window.seen = [];');
    writeFile(path.join(folder, 'secret.txt'), secret);
    const host = new Host(root, 'HTML/bridge.html');
    await host.ready();
    const browser = await launchBrowser();
    const page = await browser.newPage();
    return { folder, host, browser, page, port: Number(new URL(host.address).port),
             token: new URL(host.address).searchParams.get('vexa-token') };
}

async function tearDown({ host, browser }) {
    await browser.close();
    await host.stop();
}

test('the page finds the bridge and reports its load without the token', async ({ host, page }) => {
    check(!host.address.includes('file:'), 'served over the loopback origin: ' + host.address);
    await page.goto(host.address);
    same(await page.evaluate(() => [window.hostType, typeof ObjCCallBack.nativeCommand,
                                    typeof ObjCCallBack.log, window.mainLoaded]),
         ['MacStandalone', 'function', 'function', true], 'bridge');
    const loaded = await host.wait((l) => l.startsWith('LOADED '));
    same(loaded, 'LOADED ' + host.origin + '/HTML/bridge.html', 'load ping');
    same(await page.evaluate(() => document.querySelectorAll('script').length), 1, 'the bridge script removed itself');
});

test('nativeCommand returns the delegate\'s text synchronously, on the message thread', async ({ host, page }) => {
    const from = host.lines.length;
    same(await page.evaluate(() => ObjCCallBack.nativeCommand('T.Echo', '{"a":1}')), '{"a":1}', 'echo');
    same(await page.evaluate(() => ObjCCallBack.nativeCommand('T.Echo', 'é ☃ \n')), 'é ☃ \n', 'text kept');
    same(await page.evaluate(() => ObjCCallBack.nativeCommand('T.Alone')), 'null\n', 'no answer');
    same(host.calls(from), [{ name: 'T.Echo', param: '{"a":1}', onMessageThread: true },
                            { name: 'T.Echo', param: 'é ☃ \n', onMessageThread: true },
                            { name: 'T.Alone', param: '', onMessageThread: true }], 'calls');
});

test('log writes one line ending in "JSLog: abc" and returns nothing', async ({ host, page }) => {
    same(await page.evaluate(() => ObjCCallBack.log('abc')), undefined, 'result');
    await host.wait((l) => l.endsWith('JSLog: abc'), { stream: 'stderr' });
});

test('after a reload the bridge is back', async ({ host, page }) => {
    const from = host.lines.length;
    await page.reload();
    same(await page.evaluate(() => [window.hostType, ObjCCallBack.nativeCommand('T.Echo', 'again')]),
         ['MacStandalone', 'again'], 'after reload');
    await host.wait((l) => l.startsWith('LOADED '), { from });
});

test('evaluateScript returns "" at once from another thread and its scripts run in order', async ({ host, page }) => {
    await page.waitForFunction(() => window.seen !== undefined);
    const from = host.lines.length;
    for (let i = 0; i < 100; i++)
        host.send('EVAL ' + JSON.stringify('window.seen.push(' + i + ')'));
    host.send('EVAL ' + JSON.stringify("document.title='é'"));
    await page.waitForFunction(() => document.title === 'é', null, { timeout: 10000 });
    same(await page.evaluate(() => window.seen), [...Array(100).keys()], 'order');
    const evaluated = host.lines.slice(from).filter((l) => l.startsWith('EVALUATED '));
    same(evaluated.length, 101, 'every call returned');
    for (const line of evaluated) {
        const [, micros, length] = line.split(' ');
        same(length, '0', 'result length');
        check(Number(micros) < 100000, 'evaluateScript waited ' + micros + ' us');
    }
    same(await page.title(), 'é', 'title');
});

test('requests without the token, for another host or outside the root are refused', async ({ host, port, token, folder }) => {
    const from = host.lines.length;
    const hostLine = 'Host: 127.0.0.1:' + port;
    const get = (target, extra = []) => raw(port, ['GET ' + target + ' HTTP/1.1', hostLine, ...extra]);
    const cases = [
        ['no token', get('/HTML/bridge.html'), 403],
        ['wrong token', get('/HTML/bridge.html?vexa-token=' + '0'.repeat(32)), 403],
        ['localhost', raw(port, ['GET /HTML/bridge.html?vexa-token=' + token + ' HTTP/1.1', 'Host: localhost:' + port]), 403],
        ['dot dot', get('/HTML/../../secret.txt?vexa-token=' + token), 403],
        ['escaped dot dot', get('/HTML/%2e%2e/%2e%2e/secret.txt?vexa-token=' + token), 403],
        ['absolute path', get(path.join(folder, 'secret.txt') + '?vexa-token=' + token), 404],
        ['escaped absolute path', get('/%2F' + path.join(folder, 'secret.txt').slice(1) + '?vexa-token=' + token), 404],
        ['bridge call without header', raw(port, ['POST /__vexa/command?vexa-token=' + token + ' HTTP/1.1', hostLine,
                                                  'X-Vexa-Command: T.Evil', 'Content-Length: 0']), 403],
    ];
    for (const [what, answer, status] of cases) {
        const { status: got, text } = await answer;
        same(got, status, what);
        check(!text.includes(secret), what + ': read outside the root');
    }
    same(host.calls(from), [], 'no delegate call');
});

test('a page of another origin cannot reach the bridge', async ({ host, browser, token }) => {
    const from = host.lines.length;
    const other = http.createServer((request, response) => {
        response.setHeader('Content-Type', 'text/html');
        response.end('<!DOCTYPE html><title>other</title>');
    });
    await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
    const page = await browser.newPage();
    await page.goto('http://127.0.0.1:' + other.address().port + '/');
    const outcomes = await page.evaluate(async ({ origin, token }) => {
        const attempt = async (init) => {
            try {
                const answer = await fetch(origin + '/__vexa/command', init);
                return answer.type === 'opaque' ? 'opaque' : String(answer.status);
            } catch (error) {
                return 'blocked';
            }
        };
        return [
            await attempt({ method: 'POST', headers: { 'X-Vexa-Token': token, 'X-Vexa-Command': 'T.Evil' }, body: 'x' }),
            await attempt({ method: 'POST', mode: 'no-cors', body: 'x' }),
            await attempt({ method: 'GET', mode: 'no-cors' }),
        ];
    }, { origin: host.origin, token });
    same(outcomes, ['blocked', 'opaque', 'opaque'], 'outcomes');
    await page.close();
    other.close();
    same(host.calls(from), [], 'no delegate call');
});

test('once the web view is gone a bridge call answers "null\\n"', async ({ host, page }) => {
    host.send('DESTROY');
    await host.wait((l) => l === 'DESTROYED');
    same(await page.evaluate(() => ObjCCallBack.nativeCommand('T.Echo', 'x')), 'null\n', 'after the web view');
});

run(setUp, tearDown);
