// The resource loader from script: requests begun with callbacks, the priority
// enumeration and the catalogue queries without a catalogue.
var t = require('./assert');
var R = Game.ResLoader;
var P = Game.AssetPriority;

t.eq(P.Low1, 0, 'AssetPriority.Low1');
t.eq(P.High3, 11, 'AssetPriority.High3');
t.eq(R.isPublish, true, 'isPublish');
t.eq(R.assetbundlePathConfigName, 'assetbundleconfiglist.ab', 'catalogue name');
t.eq(R.assetbundleVersion, -1, 'no catalogue yet');
t.eq(R.Exist('ui/a'), false, 'Exist without a catalogue');
t.eq(R.GetAllAssetBundleNameList(), null, 'no names without a catalogue');
R.isRemote = true;
t.eq(R.isRemote, true, 'isRemote is writable');
R.isRemote = false;

var go = new VelmarEngine.SceneObject('loader');
go.AddComponent(R.GetType());

// A path the catalogue lacks: the callback runs during the begin, with the error.
var request = R.CreateAssetRequest(P.Normal1, 'UI/Missing.prefab');
var called = 0;
t.eq(R.BeginAssetRequest(request, function (r) {
  called++;
  t.ok(r === request, 'the callback gets the request');
  t.eq(r.error, '资源路径不存在：ui/missing.ab', 'error text');
  t.eq(r.isLoading, false, 'not loading');
}), true, 'BeginAssetRequest');
t.eq(called, 1, 'callback ran once, during the begin');
t.eq(request.priority, P.Normal1, 'priority getter');
t.eq(request.multiLoad, false, 'single load');

var bad = R.CreateAssetsRequest(P.Low3, [null, 'a']);
t.eq(bad.error, '资源路径不合法', 'a null path');
t.throws(function () { R.CreateAssetRequest(12, 'a'); }, 'throw', 'only twelve lanes');

var download = R.CreateDownloadRequest(P.High1, ['x'], true);
var downloadError = null;
R.BeginDownloadRequest(download, function (r) { downloadError = r.error; });
t.eq(downloadError, '资源路径不存在：x.ab', 'download request error');
t.eq(R.LoadAsset('x'), null, 'no asset');

VelmarEngine.VelmarObject.Destroy(go);
t.done();
