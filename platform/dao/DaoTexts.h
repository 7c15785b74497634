// The descriptions of the errors that the DAO classes raise (CP932 at run
// time). Internal to the DAO classes.
#pragma once

#define DAO_TEXT_FILE_NOT_FOUND "ファイル '%s' が見つかりません。"
#define DAO_TEXT_CANNOT_OPEN "ファイル '%s' を開けません。"
#define DAO_TEXT_FILE_IN_USE "ファイル '%s' は既に使用中です。"
#define DAO_TEXT_BAD_FORMAT "データベースの形式 '%s' を認識できません。"
#define DAO_TEXT_BAD_PASSWORD "パスワードが正しくありません。"
#define DAO_TEXT_UNSUPPORTED_ENCRYPTION "ファイル '%s' は、対応していない方式で暗号化されています。"
#define DAO_TEXT_CORRUPT "データベース '%s' は壊れています。"
#define DAO_TEXT_NO_TABLE "入力テーブルまたはクエリ '%s' が見つかりません。"
#define DAO_TEXT_BAD_TABLE "テーブル '%s' を読み込めません。"
#define DAO_TEXT_SQL_SYNTAX "SQL ステートメントが正しくありません。"
#define DAO_TEXT_NO_CURRENT_RECORD "カレント レコードがありません。"
#define DAO_TEXT_ITEM_NOT_FOUND "コレクションに項目が見つかりません。"
#define DAO_TEXT_NOT_OPEN "オブジェクトが開いていません。"
#define DAO_TEXT_ALREADY_OPEN "オブジェクトは既に開いています。"
