// The demo's voice: a "语音" button that records two seconds, uploads the
// message, downloads it again by its file ID and plays it back; and a voice
// room joined at start when the voice server and its test credentials are
// set (`--set voiceServer=HOST:PORT` and the voiceTest* settings). The
// register value "demo.voice" presses the button once at start.
var E = VelmarEngine, UI = VelmarEngine.UI;
var engine = Game.IKeloVoiceEngine.GetEngine();
var busy = false;

function log(text) { Game.Log.log('语音：' + text); }

function done(text) {
  log(text);
  busy = false;
}

function roundTrip() {
  if (busy) return;
  busy = true;
  log('录音中');
  new Game.AudioRecordDelegateImpl().start(function (code, path) {
    if (code !== 0) return done('录音失败 ' + code);
    log('已录音 ' + engine.GetFileDuration(path) + 'ms');
    new Game.FileUploadDelegateImpl().start(path, function (code, path, fileId) {
      if (code !== 0) return done('上传失败 ' + code);
      new Game.FileDownloadDelegateImpl().start(fileId, function (code, local) {
        if (code !== 0) return done('下载失败 ' + code);
        new Game.AudioPlayDelegateImpl().start(local, function (code) {
          done(code === 0 ? '回放完毕' : '回放失败 ' + code);
        });
      });
    });
  });
  new Game.Timer('voiceStop', 2000, 1, function () { engine.StopRecording(); });
}

function button() {
  if (!E.EventSystem.current) new E.SceneObject('EventSystem').AddComponent(E.EventSystem.GetType());
  var canvasObject = new E.SceneObject('VoiceCanvas');
  var canvas = canvasObject.AddComponent(E.Canvas.GetType());
  canvas.renderMode = E.RenderMode.ScreenSpaceOverlay;
  canvas.sortingOrder = 100;  // above the boot's loading view
  var b = new E.SceneObject('voiceButton');
  b.transform.SetParent(canvasObject.transform, false);
  b.AddComponent(UI.Image.GetType()).color = new E.Color(0.2, 0.6, 0.9, 1);
  b.transform.sizeDelta = new E.Vector2(160, 60);
  b.transform.anchoredPosition = new E.Vector2(0, -200);
  var label = new E.SceneObject('label');
  label.transform.SetParent(b.transform, false);
  label.transform.sizeDelta = new E.Vector2(160, 60);
  var text = label.AddComponent(UI.Text.GetType());
  text.text = '语音';
  text.fontSize = 28;
  text.alignment = UI.TextAnchor.MiddleCenter;
  text.raycastTarget = false;
  Game.UIClickListener.Get(b).onClick = roundTrip;
}

exports.start = function () {
  engine.SetAppInfo('', '', 'demo-player', '', true);
  engine.addJoinCompleteHandler(function (err, info) {
    log(err === 0 ? '已进入房间' : '未能进入房间 ' + err + ' ' + info);
    if (err === 0) engine.OpenSpeaker();
  });
  var r = engine.JoinChannel('demo-room', 'anchor', false);
  if (r !== 0) log('未进入房间（未设置语音服务器或测试凭据）');
  button();
  if (Game.MemValueRegister.GetBool('demo.voice')) roundTrip();
};
