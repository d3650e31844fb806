// Says hello with what the host told the scripts about the build.
exports.hello = function () {
  Game.Log.log('你好，Morlune！ 资源版本 ' + Game.ResLoader.assetbundleVersion +
               '，应用版本 ' + VelmarEngine.Application.version);
};
